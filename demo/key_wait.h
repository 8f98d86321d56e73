// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>

#include "screen_runtime.h"

// Polls until a key arrives; nothing once the host stops the program.
std::optional<std::string> waitForKey(ScreenRuntime& screen);

// Throws away every key that is already waiting.
void discardPendingKeys(ScreenRuntime& screen);
