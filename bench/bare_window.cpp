// SPDX-License-Identifier: MIT
// The least that twocircles' window can cost: SDL opens a window the way
// SdlWindow does (the same size for the display, the same hint and flags),
// shows one white frame, and waits for a key or for the window to close.
// bench/measure_window.sh measures twocircles against it.
//   bare_window [--renderer] [--changed-frame] [--square SIDE]
// --renderer: the white frame through SDL's software renderer, as
//   twocircles drew before it drew into the window's own surface.
// --changed-frame: every key shows a changed frame, as twocircles does: a
//   square of 64 x 64 pixels (about what an arrow key changes) in the next
//   colour, handed over alone; the window closes only on SDL_QUIT.
// --square SIDE: the changed square SIDE x SIDE pixels instead (a floor for
//   a key that hands over as many pixels as that square holds).

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int failed(const char* what) {
    std::fprintf(stderr, "bare_window: %s: %s\n", what, SDL_GetError());
    SDL_Quit();
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    bool renderer = false;
    bool changedFrame = false;
    int side = 64;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--renderer") == 0) {
            renderer = true;
        } else if (std::strcmp(argv[i], "--changed-frame") == 0) {
            changedFrame = true;
        } else if (std::strcmp(argv[i], "--square") == 0 && i + 1 < argc &&
                   (side = std::atoi(argv[i + 1])) > 0) {
            ++i;
        } else {
            std::fprintf(stderr,
                         "usage: bare_window [--renderer] [--changed-frame] [--square SIDE]\n");
            return 2;
        }
    }
    if (renderer) {
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    }
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        return failed("SDL_Init");
    }
    SDL_Rect area{0, 0, 640, 430};
    if (SDL_GetDisplayUsableBounds(0, &area) != 0) {
        SDL_GetDisplayBounds(0, &area);
    }
    const double fit = std::max(1.0, 0.9 * std::min(area.w / 640.0, area.h / 430.0));
    SDL_Window* window = SDL_CreateWindow(
        "bare_window", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
        static_cast<int>(std::lround(640 * fit)), static_cast<int>(std::lround(430 * fit)),
        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        return failed("SDL_CreateWindow");
    }
    SDL_SetWindowMinimumSize(window, 640, 430);
    SDL_StopTextInput();

    SDL_Renderer* render = nullptr;
    if (renderer) {
        render = SDL_CreateRenderer(window, -1, 0);
        if (!render) {
            return failed("SDL_CreateRenderer");
        }
        SDL_SetRenderDrawColor(render, 255, 255, 255, SDL_ALPHA_OPAQUE);
        SDL_RenderClear(render);
        SDL_RenderPresent(render);
    } else {
        SDL_Surface* surface = SDL_GetWindowSurface(window);
        if (!surface) {
            return failed("SDL_GetWindowSurface");
        }
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 255, 255, 255));
        SDL_UpdateWindowSurface(window);
    }

    SDL_Event event;
    Uint8 shade = 0;
    while (SDL_WaitEvent(&event) && event.type != SDL_QUIT) {
        if (event.type != SDL_KEYDOWN) {
            continue;
        }
        if (!changedFrame) {
            break;
        }
        shade = static_cast<Uint8>(shade + 85);
        const SDL_Rect square{100, 100, side, side};
        if (render) {
            SDL_SetRenderDrawColor(render, shade, 0, 0, SDL_ALPHA_OPAQUE);
            SDL_RenderFillRect(render, &square);
            SDL_RenderPresent(render);
        } else if (SDL_Surface* surface = SDL_GetWindowSurface(window)) {
            SDL_FillRect(surface, &square, SDL_MapRGB(surface->format, shade, 0, 0));
            SDL_UpdateWindowSurfaceRects(window, &square, 1);
        }
    }
    // SDL 2.26 ends its own wait with an X event sent to the window over a
    // second connection. A window destroyed at once may be gone before the
    // X server takes that event, and Xlib then ends the program with status
    // 1 at SDL_Quit (twocircles has work to do in between). A pause lets it
    // arrive.
    SDL_Delay(20);
    if (render) {
        SDL_DestroyRenderer(render);
    }
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
