#include "input_script.h"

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
            inputs_.pop_front();
            continue;
        }
        ScriptInput input = std::move(inputs_.front());
        inputs_.pop_front();
        if (auto* key = std::get_if<std::string>(&input)) {
            return std::move(*key);
        }
        const PointerAction& action = std::get<PointerAction>(input);
        switch (action.kind) {
            case PointerAction::Kind::press:
                pointer_.press(action.x, action.y);
                break;
            case PointerAction::Kind::move:
                pointer_.move(action.x, action.y);
                break;
            case PointerAction::Kind::release:
                pointer_.release(action.x, action.y);
                break;
            case PointerAction::Kind::cancel:
                pointer_.cancel();
                break;
        }
    }
}
