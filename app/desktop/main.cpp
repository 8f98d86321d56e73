// SPDX-License-Identifier: MIT
#include <SDL.h>
#include <malloc.h>

#include <cstdio>
#include <ctime>
#include <exception>
#include <future>
#include <new>
#include <optional>
#include <string>

#include "canvas.h"
#include "demonstration.h"
#include "desktop_arguments.h"
#include "error_box.h"
#include "figure_code.h"
#include "figure_opener.h"
#include "font_locator.h"
#include "freetype_glyphs.h"
#include "picture_file.h"
#include "png_file.h"
#include "pointer_gestures.h"
#include "program_characters.h"
#include "sdl_host.h"
#include "sdl_window.h"
#include "window_manager.h"

namespace {

constexpr const char* kTitle = "２つの円と直線";

// One line on stderr, and a message box where there is a display to show it.
int fail(const std::string& message, bool displayFound, SDL_Window* parent = nullptr) {
    std::fprintf(stderr, "twocircles: %s\n", message.c_str());
    if (displayFound) {
        showErrorBox(kTitle, message, parent);
    }
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    const DesktopStart start = answerArguments(argc, argv);
    if (start.status) {
        return *start.status;
    }
    // fontconfig takes some 10 ms to read its configuration: when it has
    // to be asked, it is asked on a thread while SDL opens the window. No
    // thread otherwise: with a second one running, every getc of Xlib's
    // reading of the Compose file in SDL_Init takes a lock. A missing font
    // is still the error reported, the one to fix first.
    std::string font = fontWithoutSearch();
    std::future<std::string> lookup;
    if (font.empty()) {
        // One malloc arena: what fontconfig frees on the thread is then used
        // again by the window, instead of lying in an arena of its own
        // (0.4 MB of peak memory).
        mallopt(M_ARENA_MAX, 1);
        lookup = std::async(std::launch::async, findJapaneseFont, kProgramCharacters);
    }
    std::optional<SdlWindow> window;
    std::optional<WindowError> windowError;
    try {
        window.emplace(kTitle);
    } catch (const WindowError& error) {
        windowError = error;
    }
    if (lookup.valid()) {
        font = lookup.get();
    }
    if (font.empty()) {
        window.reset();
        std::fprintf(stderr, "twocircles: %s\n", kNoFontMessage);
        return 2;
    }
    if (windowError) {
        return fail(std::string("cannot open a window: ") + windowError->what(),
                    windowError->displayFound());
    }
    // The X server going away (mid-drag or not) is a failure: not the
    // learner quitting, and one line, not Xlib's.
    exitWhenDisplayLost(window->window(), [] {
        std::fputs("twocircles: the connection to the display was lost\n", stderr);
    });

    try {
        Canvas canvas(window->scale());
        FreeTypeGlyphs glyphs(font, canvas.scale(), kProgramCharacters);
        SdlHost host(canvas, glyphs, *window);
        Demonstration demonstration(host);
        PointerGestures gestures(demonstration);
        host.setPointerInput(&gestures);
        const FigureRecord& figure = demonstration.figure();
        host.setShortcut(Shortcut::save, [&canvas, &figure] {
            return savePicture(canvas, figure.codable() ? figure.code() : std::string(),
                               picturesFolder(), std::time(nullptr))
                .message;
        });
        host.setShortcut(Shortcut::copy, [&figure]() -> std::string {
            if (!figure.codable()) {
                return "コピーできませんでした: キーが多すぎます";
            }
            if (SDL_SetClipboardText(figure.code().c_str()) != 0) {
                return std::string("コピーできませんでした: ") + SDL_GetError();
            }
            return "図形コードをコピーしました: " + figure.code();
        });
        FigureOpener opener(demonstration, [&host](std::string keys) { host.replay(keys); });
        host.afterReplay([&opener] { opener.replayed(); });
        host.setShortcut(Shortcut::undo, [&opener]() -> std::string {
            return opener.undo() ? "元に戻しました" : "元に戻す図形はありません";
        });
        // A picture dropped on the window: its figure, or a line why not,
        // the figure staying.
        host.setFileDrop([&opener](const std::string& path) -> std::string {
            const FigureOfPicture picture = readFigureOfPicture(path);
            DecodedFigure figure = picture.error.empty() ? decodeFigureCode(picture.code)
                                                         : DecodedFigure{{}, picture.error};
            if (!figure.error.empty()) {
                return "開けませんでした: " + figure.error;
            }
            opener.open(figure.keys);
            return "開きました: " + path;
        });
        host.replay(start.figureKeys);
        demonstration.run();
    } catch (const std::bad_alloc&) {
        return fail("out of memory", true, window->window());
    } catch (const std::exception& error) {
        return fail(error.what(), true, window->window());
    }
    return 0;
}
