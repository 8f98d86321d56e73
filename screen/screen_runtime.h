// SPDX-License-Identifier: MIT
#pragma once

// screen/: the runtime interface and the canvas core it is drawn with.
// Plain C++: no window system, font library or browser in this room.

#include <string>
#include <string_view>

// The screen-and-keyboard services the demonstration is written against.
//
// Drawing coordinates are logical units of the coordinate window (by default
// (0, 0)-(640, 430), x to the right, y downward); everything drawn past the
// edges is clipped. Text positions are cells of an 80-column grid of 8 x 16
// units. Colours are palette indices 0-15; 0 is the background, and drawing
// in 0 over earlier drawing restores it exactly.
class ScreenRuntime {
public:
    virtual ~ScreenRuntime() = default;

    // Clears text and drawing to colour 0 and homes the text cursor.
    virtual void clearScreen() = 0;
    // Maps the logical rectangle (x1, y1)-(x2, y2) onto the whole screen.
    virtual void setWindow(float x1, float y1, float x2, float y2) = 0;
    // Moves the text cursor to a cell of the text grid.
    virtual void locate(int column, int row) = 0;
    // Prints UTF-8 text from the cursor: an ASCII character takes one cell,
    // any other character two. With lineBreak the cursor then goes to
    // column 0 of the next row.
    virtual void print(std::string_view text, bool lineBreak) = 0;
    // Returns at once: "" when no key waits, else one character. Arrow keys
    // come as codes 28 (right), 29 (left), 30 (up) and 31 (down).
    virtual std::string inkey() = 0;

    virtual void line(float x1, float y1, float x2, float y2, int colour) = 0;
    // A line from where the previous line ended.
    virtual void lineTo(float x, float y, int colour) = 0;
    // A filled rectangle; the corners may come in either order, both inclusive.
    virtual void fillBox(float x1, float y1, float x2, float y2, int colour) = 0;
    virtual void circle(float cx, float cy, float radius, int colour) = 0;
    // Draws UTF-8 text in the drawing plane at scale 1 x 1: glyphs of 16 x 16
    // units (8 x 16 for ASCII) with the first one's top-left corner at (x, y).
    virtual void symbol(float x, float y, std::string_view text, int colour) = 0;

    // Ends the program; the host closes its window once the caller returns.
    virtual void end() = 0;
    // Processes window events. False once the program is to stop: the window
    // was closed, end() was called, or the host has no more input to give.
    virtual bool pumpEvents() = 0;
};

// Key codes of the arrow keys as inkey() reports them.
namespace key_code {
inline constexpr char right = 28;
inline constexpr char left = 29;
inline constexpr char up = 30;
inline constexpr char down = 31;
}  // namespace key_code

// The text grid of locate() and print(), in logical units of the default
// coordinate window: a row wraps before a character that would pass the
// last column.
namespace text_grid {
inline constexpr int columns = 80;
inline constexpr double cellWidth = 8;
inline constexpr double cellHeight = 16;
}  // namespace text_grid
