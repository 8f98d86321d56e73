// SPDX-License-Identifier: MIT
// Prints the codes of the keys the desktop host hands out, one key a line,
// until it gets "q". Prints "ready" first, once its window has the keyboard
// focus, so that a script knows when to start typing.
#include <SDL.h>

#include <exception>
#include <iostream>
#include <string>

#include "canvas.h"
#include "font_locator.h"
#include "freetype_glyphs.h"
#include "sdl_host.h"
#include "sdl_window.h"

int main() {
    try {
        SdlWindow window("key_echo");
        Canvas canvas(window.scale());
        FreeTypeGlyphs glyphs(findJapaneseFont({}), canvas.scale());
        SdlHost host(canvas, glyphs, window);
        host.print("key_echo: q quits", true);
        bool ready = false;
        while (host.pumpEvents()) {
            if (!ready && SDL_GetKeyboardFocus() == window.window()) {
                std::cout << "ready" << std::endl;
                ready = true;
            }
            const std::string key = host.inkey();
            for (std::size_t i = 0; i < key.size(); ++i) {
                std::cout << (i ? " " : "") << int{static_cast<unsigned char>(key[i])};
            }
            if (!key.empty()) {
                std::cout << std::endl;
            }
            if (key == "q") {
                break;
            }
        }
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "key_echo: " << error.what() << '\n';
        return 1;
    }
}
