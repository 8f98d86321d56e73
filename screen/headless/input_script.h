// SPDX-License-Identifier: MIT
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <variant>

#include "pointer_input.h"

// Keys read as they are needed (a file of keys of any length): the next
// one, or nothing once there are no more.
using KeySource = std::function<std::optional<std::string>()>;

using ScriptInput = std::variant<std::string, PointerAction, KeySource>;

// Keys and pointer actions in the order given, handed out as a host with
// a real pointer would: one key each time the program asks for the next.
// The keys a gesture hands out (a drag's steps, a tap's key) come first, as
// long as it has one; then the script goes on with its next key, carrying
// out the pointer actions before it. A key source hands out its keys, one
// at a time, before what follows it. So a move in the script lets the
// figure follow the pointer all the way before the next action.
class InputScript {
public:
    InputScript(std::deque<ScriptInput> inputs, PointerInput& pointer)
        : inputs_(std::move(inputs)), pointer_(pointer) {}

    // The next key; nothing once the script is done.
    std::optional<std::string> next();

private:
    std::deque<ScriptInput> inputs_;
    PointerInput& pointer_;
};
