// SPDX-License-Identifier: MIT
#include "scripted_screen.h"

// busy_ starts true, so with one key four polls give idle, the key, idle, then exhausted_, which
// makes pumpEvents() return false.
std::string ScriptedScreen::inkey() {
    if (busy_) {
        reportIdle();
        return {};
    }
    if (keys_.empty()) {
        exhausted_ = true;
        return {};
    }
    std::string key = std::move(keys_.front());
    keys_.pop_front();
    busy_ = true;
    return key;
}

void ScriptedScreen::end() {
    ended_ = true;
    reportIdle();
}

void ScriptedScreen::reportIdle() {
    busy_ = false;
    if (onIdle_) {
        onIdle_();
    }
}
