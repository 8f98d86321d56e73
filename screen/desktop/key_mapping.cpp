// SPDX-License-Identifier: MIT
#include "key_mapping.h"

#include <string_view>

#include "screen_runtime.h"

namespace {

// The keypad keys by scancode: SDL reports them so whether Num Lock is on
// or off.
char keypadChar(SDL_Scancode scancode) {
    if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_9) {
        // SDL numbers keypad 1 to 9 in a row, so KP_5 gives '1' + 4 = '5'; 0 comes after 9 there
        // and needs its own case.
        return static_cast<char>('1' + (scancode - SDL_SCANCODE_KP_1));
    }
    switch (scancode) {
        case SDL_SCANCODE_KP_0:
            return '0';
        case SDL_SCANCODE_KP_PERIOD:
            return '.';
        case SDL_SCANCODE_KP_DIVIDE:
            return '/';
        case SDL_SCANCODE_KP_MULTIPLY:
            return '*';
        case SDL_SCANCODE_KP_MINUS:
            return '-';
        case SDL_SCANCODE_KP_PLUS:
            return '+';
        case SDL_SCANCODE_KP_ENTER:
            return '\r';
        default:
            return 0;
    }
}

// Arrows go by the key's place, the rest by the layout's symbol; 0 means the key is none of these.
char specialChar(SDL_Scancode scancode, SDL_Keycode sym) {
    switch (scancode) {
        case SDL_SCANCODE_RIGHT:
            return key_code::right;
        case SDL_SCANCODE_LEFT:
            return key_code::left;
        case SDL_SCANCODE_UP:
            return key_code::up;
        case SDL_SCANCODE_DOWN:
            return key_code::down;
        default:
            break;
    }
    switch (sym) {
        case SDLK_RETURN:
        case SDLK_RETURN2:
            return '\r';
        case SDLK_ESCAPE:
            return 27;
        case SDLK_SPACE:
            return ' ';
        case SDLK_BACKSPACE:
            return 8;
        case SDLK_TAB:
            return '\t';
        default:
            return 0;
    }
}

// Shift on the US layout: the unshifted symbols, then what Shift makes of them.
constexpr std::string_view kUnshifted = "1234567890-=[]\\;',./`";
// Paired with kUnshifted by index, so both must keep the same length and order: '7' at index 6
// becomes '&'.
constexpr std::string_view kShifted = "!@#$%^&*()_+{}|:\"<>?~";

char printableChar(SDL_Keycode sym, Uint16 mod) {
    // Keeps the cast to char within printable ASCII; space is left out because specialChar() has
    // already given it.
    if (sym < 0x21 || sym > 0x7E) {
        return 0;
    }
    const char c = static_cast<char>(sym);
    const bool shift = (mod & KMOD_SHIFT) != 0;
    if (c >= 'a' && c <= 'z') {
        // Shift and Caps Lock cancel out: either alone turns 'a' into 'A', both together leave
        // 'a'. Symbols below heed Shift only.
        const bool upper = shift != ((mod & KMOD_CAPS) != 0);
        return upper ? static_cast<char>(c - 'a' + 'A') : c;
    }
    if (shift) {
        if (const auto at = kUnshifted.find(c); at != std::string_view::npos) {
            return kShifted[at];
        }
    }
    return c;
}

}  // namespace

// The first table to give a nonzero character wins, so 0 can stand for "no text" throughout.
std::string keyText(const SDL_Keysym& key) {
    char c = keypadChar(key.scancode);
    if (c == 0) {
        c = specialChar(key.scancode, key.sym);
    }
    if (c == 0) {
        c = printableChar(key.sym, key.mod);
    }
    return c == 0 ? std::string() : std::string(1, c);
}

bool isFullscreenToggle(const SDL_Keysym& key) {
    if (key.sym == SDLK_F11) {
        return true;
    }
    // Enter without Alt is no toggle and still reaches keyText() as '\r'.
    const bool enter = key.sym == SDLK_RETURN || key.scancode == SDL_SCANCODE_KP_ENTER;
    return enter && (key.mod & KMOD_ALT) != 0;
}

Shortcut shortcutOf(const SDL_Keysym& key) {
    if ((key.mod & (KMOD_CTRL | KMOD_GUI)) == 0 || (key.mod & KMOD_ALT) != 0) {
        return Shortcut::none;
    }
    switch (key.sym) {
        case SDLK_s:
            return Shortcut::save;
        case SDLK_c:
            return Shortcut::copy;
        case SDLK_z:
            return Shortcut::undo;
        default:
            break;
    }
    // Reached only when the layout's letter is not s, c or z. On a Cyrillic layout the key in the
    // S place therefore still saves, while a key that types c copies wherever it sits.
    switch (key.scancode) {
        case SDL_SCANCODE_S:
            return Shortcut::save;
        case SDL_SCANCODE_C:
            return Shortcut::copy;
        case SDL_SCANCODE_Z:
            return Shortcut::undo;
        default:
            return Shortcut::none;
    }
}
