// SPDX-License-Identifier: MIT
#include "key_wait.h"

// Both loops pump the host's events before each inkey, whose empty string means that no key is
// waiting.
std::optional<std::string> waitForKey(ScreenRuntime& screen) {
    while (screen.pumpEvents()) {
        std::string key = screen.inkey();
        if (!key.empty()) {
            return key;
        }
    }
    return std::nullopt;
}

void discardPendingKeys(ScreenRuntime& screen) {
    while (screen.pumpEvents() && !screen.inkey().empty()) {
    }
}
