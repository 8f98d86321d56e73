#pragma once

#include <SDL.h>

// Whether a window manager looks after the window: on X11 one that says
// so on the root window (as EWMH has it), which alone can put a window on
// the full screen. Other window systems always have one.
bool hasWindowManager(SDL_Window* window);
