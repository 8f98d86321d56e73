// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "screen_op.h"

// Passes every operation on to another runtime and records the drawing,
// printing and ending ones (not the polls) in order.
class RecordingScreen : public ScreenRuntime {
public:
    explicit RecordingScreen(ScreenRuntime& target) : target_(target) {}

    void clearScreen() override;
    void setWindow(float x1, float y1, float x2, float y2) override;
    void locate(int column, int row) override;
    void print(std::string_view text, bool lineBreak) override;
    std::string inkey() override { return target_.inkey(); }
    void line(float x1, float y1, float x2, float y2, int colour) override;
    void lineTo(float x, float y, int colour) override;
    void fillBox(float x1, float y1, float x2, float y2, int colour) override;
    void circle(float cx, float cy, float radius, int colour) override;
    void symbol(float x, float y, std::string_view text, int colour) override;
    void end() override;
    bool pumpEvents() override { return target_.pumpEvents(); }

    // The operations since the last call.
    std::vector<ScreenOp> takeOps() { return std::exchange(ops_, {}); }

private:
    ScreenRuntime& target_;
    std::vector<ScreenOp> ops_;
};
