// SPDX-License-Identifier: MIT
#include "input_script.h"

// Loops until it has a key to return, asking the pointer again after each delivered action, since
// that action may have given it keys.
std::optional<std::string> InputScript::next() {
    for (;;) {
        if (std::string key = pointer_.takeKey(); !key.empty()) {
            return key;
        }
        if (inputs_.empty()) {
            return std::nullopt;
        }
        if (auto* source = std::get_if<KeySource>(&inputs_.front())) {
            if (std::optional<std::string> key = (*source)()) {
                return key;
            }
            // A source stays at the front until it returns nothing, then is not called again.
            inputs_.pop_front();
            continue;
        }
        ScriptInput input = std::move(inputs_.front());
        inputs_.pop_front();
        if (auto* key = std::get_if<std::string>(&input)) {
            return std::move(*key);
        }
        deliver(std::get<PointerAction>(input), pointer_);
    }
}
