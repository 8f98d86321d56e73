// SPDX-License-Identifier: MIT
#include "recording_screen.h"

// Each operation is appended to ops_ as a ScreenOp and then forwarded with the same arguments to
// target_, so the record keeps the order of the calls. The list grows until takeOps() empties it.
void RecordingScreen::clearScreen() {
    ops_.push_back(ScreenOp::clearScreen());
    target_.clearScreen();
}

void RecordingScreen::setWindow(float x1, float y1, float x2, float y2) {
    ops_.push_back(ScreenOp::setWindow(x1, y1, x2, y2));
    target_.setWindow(x1, y1, x2, y2);
}

void RecordingScreen::locate(int column, int row) {
    ops_.push_back(ScreenOp::locate(column, row));
    target_.locate(column, row);
}

void RecordingScreen::print(std::string_view text, bool lineBreak) {
    ops_.push_back(ScreenOp::print(text, lineBreak));
    target_.print(text, lineBreak);
}

void RecordingScreen::line(float x1, float y1, float x2, float y2, int colour) {
    ops_.push_back(ScreenOp::line(x1, y1, x2, y2, colour));
    target_.line(x1, y1, x2, y2, colour);
}

// The op carries only the end point, so it has to be read after the operations recorded before it.
void RecordingScreen::lineTo(float x, float y, int colour) {
    ops_.push_back(ScreenOp::lineTo(x, y, colour));
    target_.lineTo(x, y, colour);
}

void RecordingScreen::fillBox(float x1, float y1, float x2, float y2, int colour) {
    ops_.push_back(ScreenOp::fillBox(x1, y1, x2, y2, colour));
    target_.fillBox(x1, y1, x2, y2, colour);
}

void RecordingScreen::circle(float cx, float cy, float radius, int colour) {
    ops_.push_back(ScreenOp::circle(cx, cy, radius, colour));
    target_.circle(cx, cy, radius, colour);
}

void RecordingScreen::symbol(float x, float y, std::string_view text, int colour) {
    ops_.push_back(ScreenOp::symbol(x, y, text, colour));
    target_.symbol(x, y, text, colour);
}

// Recorded before target_.end() runs, so that a callback made from there, such as the onIdle of a
// ScriptedScreen, already finds it in takeOps().
void RecordingScreen::end() {
    ops_.push_back(ScreenOp::end());
    target_.end();
}
