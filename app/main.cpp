/*
 * Finds a font, opens the window and runs the demonstration in it, turning each failure it catches
 * into a line on stderr and an exit status: 2 without a font, 1 when the window or the drawing
 * fails. The font comes first, so its absence is reported before any window opens.
 */
#include <SDL.h>

#include <exception>
#include <iostream>
#include <optional>
#include <string>

#include "canvas.h"
#include "demonstration.h"
#include "font_locator.h"
#include "freetype_glyphs.h"
#include "sdl_host.h"
#include "sdl_window.h"

namespace {

constexpr const char* kTitle = "２つの円と直線";

// One line on stderr, and a message box where there is a display to show it.
int fail(const std::string& message, bool displayFound, SDL_Window* parent = nullptr) {
    std::cerr << "twocircles: " << message << '\n';
    if (displayFound) {
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, kTitle, message.c_str(), parent);
    }
    return 1;
}

}  // namespace

int main() {
    const std::string font = findJapaneseFont();
    if (font.empty()) {
        std::cerr << "twocircles: " << kNoFontMessage << '\n';
        return 2;
    }

    // An optional lets the window be built inside its own try block and still outlive the next
    // one, whose handler needs it as the message box's parent.
    std::optional<SdlWindow> window;
    try {
        window.emplace(kTitle);
    } catch (const WindowError& error) {
        return fail(std::string("cannot open a window: ") + error.what(), error.displayFound());
    }

    try {
        Canvas canvas(window->scale());
        FreeTypeGlyphs glyphs(font, canvas.scale());
        SdlHost host(canvas, glyphs, *window);
        Demonstration(host).run();
    } catch (const std::exception& error) {
        return fail(error.what(), true, window->window());
    }
    return 0;
}
