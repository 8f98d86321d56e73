// SPDX-License-Identifier: MIT
#pragma once

// screen/headless/: hosts without a window, for the snapshot tool and the
// tests: scripted keys, and a recorder of what the program drew.

#include <deque>
#include <functional>
#include <string>

#include "canvas_screen.h"

// A host without a window: the keys come from a list, each handed out only
// once the program has finished with the previous one, that is once it polls
// and finds no key waiting. That moment is reported to onIdle, as is the
// end of the program.
class ScriptedScreen : public CanvasScreen {
public:
    using CanvasScreen::CanvasScreen;

    void pressKeys(std::deque<std::string> keys) { keys_ = std::move(keys); }
    void onIdle(std::function<void()> callback) { onIdle_ = std::move(callback); }

    std::string inkey() override;
    void end() override;
    bool pumpEvents() override { return !ended_ && !exhausted_; }

    bool ended() const { return ended_; }
    // Keys that were never handed out (the program ended before them).
    const std::deque<std::string>& remainingKeys() const { return keys_; }

private:
    void reportIdle();

    std::deque<std::string> keys_;
    std::function<void()> onIdle_;
    bool busy_ = true;  // the program has not polled since its last key
    bool ended_ = false;
    bool exhausted_ = false;
};
