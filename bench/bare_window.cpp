// The least that twocircles' window can cost: SDL opens a window the way
// SdlWindow does (the same size for the display, the same renderer hints and
// flags), presents one white frame, and waits for a key or for the window to
// close. bench/measure_window.sh measures twocircles against it.

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

int main(int, char**) {
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
        return 1;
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
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
    if (!renderer) {
        std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    SDL_SetWindowMinimumSize(window, 640, 430);
    SDL_StopTextInput();

    SDL_SetRenderDrawColor(renderer, 255, 255, 255, SDL_ALPHA_OPAQUE);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);

    SDL_Event event;
    while (SDL_WaitEvent(&event) && event.type != SDL_KEYDOWN && event.type != SDL_QUIT) {
    }
    // SDL 2.26 ends its own wait with an X event sent to the window over a
    // second connection. A window destroyed at once may be gone before the
    // X server takes that event, and Xlib then ends the program with status
    // 1 at SDL_Quit (twocircles has work to do in between). A pause lets it
    // arrive.
    SDL_Delay(20);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
