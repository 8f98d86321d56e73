// SPDX-License-Identifier: MIT
#pragma once

#include <SDL_keyboard.h>

#include <string>

// What a key press means to the program: the text inkey() hands out for it,
// "" for keys that give none (modifiers, function keys alone).
//
// Keypad digits give their digit whatever the Num Lock state, since the
// demonstration is steered with them. Shifted symbols follow the US layout:
// with text input off, SDL reports only the unshifted key.
std::string keyText(const SDL_Keysym& key);

// F11 and Alt+Enter switch between a window and the full screen; the host
// keeps these keys for itself.
bool isFullscreenToggle(const SDL_Keysym& key);

// The host's own keys, with Ctrl (or the Command key) and without Alt:
// S saves the picture, C copies the figure's code, Z brings back the
// figure a start-over threw away. The key's letter in the layout counts
// first, then the key's place (S where QWERTY has it).
enum class Shortcut { none, save, copy, undo };
Shortcut shortcutOf(const SDL_Keysym& key);
