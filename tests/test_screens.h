// SPDX-License-Identifier: MIT
#pragma once

#include "screen_runtime.h"

// A runtime that draws nothing and never has a key.
class NullScreen : public ScreenRuntime {
public:
    void clearScreen() override {}
    void setWindow(float, float, float, float) override {}
    void locate(int, int) override {}
    void print(std::string_view, bool) override {}
    // The empty string stands for no key, so code that polls until a key comes would poll this
    // screen forever.
    std::string inkey() override { return {}; }
    void line(float, float, float, float, int) override {}
    void lineTo(float, float, int) override {}
    void fillBox(float, float, float, float, int) override {}
    void circle(float, float, float, int) override {}
    void symbol(float, float, std::string_view, int) override {}
    void end() override {}
    // Stays true even after end(), which does nothing here, so a loop on it needs another way out.
    bool pumpEvents() override { return true; }
};
