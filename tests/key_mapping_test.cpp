// SPDX-License-Identifier: MIT
#include "key_mapping.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

// Checks how SDL key events turn into the text of a key, the fullscreen toggle and the shortcuts.
// Each event is made by hand from a scancode, a keycode and modifier bits, with the other fields
// zeroed, so the functions under test need neither a window nor an event queue. The text cases are
// rows of a table, each run as a test of its own; the toggle and the shortcuts are plain lists of
// expectations, where the combinations that must be refused matter as much as those accepted.
SDL_Keysym keysym(SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
    SDL_Keysym key{};
    key.scancode = scancode;
    key.sym = sym;
    key.mod = mod;
    return key;
}

// The name becomes the last part of a GoogleTest test name, so it has to be unique in the table
// and made of letters, digits and underscores only.
struct KeyCase {
    const char* name;
    SDL_Keysym key;
    std::string text;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const KeyCase& c, std::ostream* os) {
    *os << c.name;
}

class KeyTextTest : public testing::TestWithParam<KeyCase> {};

TEST_P(KeyTextTest, GivesTheTextOfTheKey) {
    EXPECT_EQ(keyText(GetParam().key), GetParam().text);
}

// The rows pin down how modifiers act on each group of keys. Arrows ignore Shift, and keypad
// digits stay digits whatever Num Lock or Shift say: keypad 1 with Shift is "1", while the top
// row's 1 with Shift is "!". On letters Shift and Caps Lock cancel out, so Q gives "Q" with Caps
// Lock alone and "q" with both. Shifted punctuation follows the US layout.
const KeyCase kKeys[] = {
    {"Right", keysym(SDL_SCANCODE_RIGHT, SDLK_RIGHT), "\x1C"},
    {"Left", keysym(SDL_SCANCODE_LEFT, SDLK_LEFT), "\x1D"},
    {"Up", keysym(SDL_SCANCODE_UP, SDLK_UP), "\x1E"},
    {"Down", keysym(SDL_SCANCODE_DOWN, SDLK_DOWN), "\x1F"},
    {"ArrowWithShift", keysym(SDL_SCANCODE_UP, SDLK_UP, KMOD_LSHIFT), "\x1E"},
    {"Digit1", keysym(SDL_SCANCODE_1, SDLK_1), "1"},
    {"Digit0", keysym(SDL_SCANCODE_0, SDLK_0), "0"},
    {"Digit9", keysym(SDL_SCANCODE_9, SDLK_9), "9"},
    {"Keypad2NumLockOff", keysym(SDL_SCANCODE_KP_2, SDLK_KP_2), "2"},
    {"Keypad4NumLockOff", keysym(SDL_SCANCODE_KP_4, SDLK_KP_4), "4"},
    {"Keypad6NumLockOff", keysym(SDL_SCANCODE_KP_6, SDLK_KP_6), "6"},
    {"Keypad8NumLockOff", keysym(SDL_SCANCODE_KP_8, SDLK_KP_8), "8"},
    {"Keypad0NumLockOff", keysym(SDL_SCANCODE_KP_0, SDLK_KP_0), "0"},
    {"Keypad2NumLockOn", keysym(SDL_SCANCODE_KP_2, SDLK_KP_2, KMOD_NUM), "2"},
    {"Keypad9NumLockOn", keysym(SDL_SCANCODE_KP_9, SDLK_KP_9, KMOD_NUM), "9"},
    {"Keypad1WithShift", keysym(SDL_SCANCODE_KP_1, SDLK_KP_1, KMOD_RSHIFT), "1"},
    {"KeypadPeriod", keysym(SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, KMOD_NUM), "."},
    {"KeypadPlus", keysym(SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS), "+"},
    {"LetterA", keysym(SDL_SCANCODE_A, SDLK_a), "a"},
    {"LetterZShift", keysym(SDL_SCANCODE_Z, SDLK_z, KMOD_LSHIFT), "Z"},
    {"LetterQCapsLock", keysym(SDL_SCANCODE_Q, SDLK_q, KMOD_CAPS), "Q"},
    {"LetterQCapsLockShift", keysym(SDL_SCANCODE_Q, SDLK_q, KMOD_CAPS | KMOD_SHIFT), "q"},
    {"Minus", keysym(SDL_SCANCODE_MINUS, SDLK_MINUS), "-"},
    {"Comma", keysym(SDL_SCANCODE_COMMA, SDLK_COMMA), ","},
    {"Slash", keysym(SDL_SCANCODE_SLASH, SDLK_SLASH), "/"},
    {"Backslash", keysym(SDL_SCANCODE_BACKSLASH, SDLK_BACKSLASH), "\\"},
    {"ShiftDigit1", keysym(SDL_SCANCODE_1, SDLK_1, KMOD_LSHIFT), "!"},
    {"ShiftSlash", keysym(SDL_SCANCODE_SLASH, SDLK_SLASH, KMOD_RSHIFT), "?"},
    {"ShiftBackquote", keysym(SDL_SCANCODE_GRAVE, SDLK_BACKQUOTE, KMOD_LSHIFT), "~"},
    {"DigitWithNumLock", keysym(SDL_SCANCODE_5, SDLK_5, KMOD_NUM), "5"},
    {"Return", keysym(SDL_SCANCODE_RETURN, SDLK_RETURN), "\r"},
    {"KeypadEnter", keysym(SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER), "\r"},
    {"Escape", keysym(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE), "\x1B"},
    {"Space", keysym(SDL_SCANCODE_SPACE, SDLK_SPACE), " "},
    {"Backspace", keysym(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE), "\b"},
    {"Tab", keysym(SDL_SCANCODE_TAB, SDLK_TAB), "\t"},
    {"LeftShift", keysym(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT), ""},
    {"RightCtrl", keysym(SDL_SCANCODE_RCTRL, SDLK_RCTRL, KMOD_RCTRL), ""},
    {"LeftAlt", keysym(SDL_SCANCODE_LALT, SDLK_LALT, KMOD_LALT), ""},
    {"Gui", keysym(SDL_SCANCODE_LGUI, SDLK_LGUI, KMOD_LGUI), ""},
    {"CapsLock", keysym(SDL_SCANCODE_CAPSLOCK, SDLK_CAPSLOCK), ""},
    {"NumLock", keysym(SDL_SCANCODE_NUMLOCKCLEAR, SDLK_NUMLOCKCLEAR, KMOD_NUM), ""},
    {"F1", keysym(SDL_SCANCODE_F1, SDLK_F1), ""},
    {"F12", keysym(SDL_SCANCODE_F12, SDLK_F12), ""},
    {"Home", keysym(SDL_SCANCODE_HOME, SDLK_HOME), ""},
    {"Delete", keysym(SDL_SCANCODE_DELETE, SDLK_DELETE), ""},
    {"NonAsciiKey", keysym(SDL_SCANCODE_APOSTROPHE, 0xE4), ""},
};

// Names each test after its row instead of its index, as in
// Keys/KeyTextTest.GivesTheTextOfTheKey/Digit1, so that a single case can be picked with a filter.
INSTANTIATE_TEST_SUITE_P(Keys, KeyTextTest, testing::ValuesIn(kKeys),
                         [](const testing::TestParamInfo<KeyCase>& info) {
                             return std::string(info.param.name);
                         });

// Either Enter key counts with either Alt key. Enter without Alt must be refused because it is
// also a text key, giving "\r" in the table above; Ctrl does not stand in for Alt, nor does Alt
// turn other keys into the toggle.
TEST(FullscreenToggle, IsF11OrAltEnterOnly) {
    EXPECT_TRUE(isFullscreenToggle(keysym(SDL_SCANCODE_F11, SDLK_F11)));
    EXPECT_TRUE(isFullscreenToggle(keysym(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT)));
    EXPECT_TRUE(isFullscreenToggle(keysym(SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_RALT)));
    EXPECT_FALSE(isFullscreenToggle(keysym(SDL_SCANCODE_RETURN, SDLK_RETURN)));
    EXPECT_FALSE(isFullscreenToggle(keysym(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LCTRL)));
    EXPECT_FALSE(isFullscreenToggle(keysym(SDL_SCANCODE_F10, SDLK_F10)));
    EXPECT_FALSE(isFullscreenToggle(keysym(SDL_SCANCODE_A, SDLK_a, KMOD_LALT)));
}

TEST(Shortcuts, AreCtrlOrCommandWithSCOrZ) {
    const Shortcut save = Shortcut::save, copy = Shortcut::copy, undo = Shortcut::undo,
                   none = Shortcut::none;
    EXPECT_EQ(shortcutOf(keysym(SDL_SCANCODE_S, SDLK_s, KMOD_LCTRL)), save);
    // Num Lock and Caps Lock show up in the modifier bits merely by being switched on, so the
    // match must look for Ctrl or Command among the bits rather than compare the whole value.
    EXPECT_EQ(shortcutOf(keysym(SDL_SCANCODE_S, SDLK_s, KMOD_RCTRL | KMOD_NUM)), save);
    EXPECT_EQ(shortcutOf(keysym(SDL_SCANCODE_S, SDLK_s, KMOD_LGUI)), save);
    EXPECT_EQ(shortcutOf(keysym(SDL_SCANCODE_C, SDLK_c, KMOD_LCTRL)), copy);
    EXPECT_EQ(shortcutOf(keysym(SDL_SCANCODE_Z, SDLK_z, KMOD_RCTRL)), undo);
    EXPECT_EQ(shortcutOf(keysym(SDL_SCANCODE_Z, SDLK_z, KMOD_LGUI | KMOD_CAPS)), undo);
    // A layout whose S key gives another letter: the physical key counts,
    // unless the letter is one of the others (AZERTY's Z is QWERTY's W).
    EXPECT_EQ(shortcutOf(keysym(SDL_SCANCODE_S, SDLK_o, KMOD_LCTRL)), save);
    EXPECT_EQ(shortcutOf(keysym(SDL_SCANCODE_W, SDLK_z, KMOD_LCTRL)), undo);
    // The counterpart of the line before: this key's letter is w, which belongs to no shortcut, so
    // its position decides. On such a layout both keys therefore give undo.
    EXPECT_EQ(shortcutOf(keysym(SDL_SCANCODE_Z, SDLK_w, KMOD_LCTRL)), undo);
    EXPECT_EQ(shortcutOf(keysym(SDL_SCANCODE_S, SDLK_s)), none);
    EXPECT_EQ(shortcutOf(keysym(SDL_SCANCODE_C, SDLK_c, KMOD_LSHIFT)), none);
    // Alt of either side rules a shortcut out even with Ctrl held; some systems report AltGr as
    // Ctrl with right Alt, and there it is used for typing characters.
    EXPECT_EQ(shortcutOf(keysym(SDL_SCANCODE_S, SDLK_s, KMOD_LCTRL | KMOD_LALT)), none);
    EXPECT_EQ(shortcutOf(keysym(SDL_SCANCODE_Z, SDLK_z, KMOD_LCTRL | KMOD_RALT)), none);
    EXPECT_EQ(shortcutOf(keysym(SDL_SCANCODE_A, SDLK_a, KMOD_LCTRL)), none);
}

}  // namespace
