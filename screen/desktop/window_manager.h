// SPDX-License-Identifier: MIT
#pragma once

#include <SDL.h>

// Whether a window manager looks after the window: on X11 one that says
// so on the root window (as EWMH has it), which alone can put a window on
// the full screen. Other window systems always have one.
bool hasWindowManager(SDL_Window* window);

// Calls `report`, then ends the program with status 1, should the
// connection to the X display break (the X server gone): Xlib would print
// lines of its own and end the program as it sees fit. Nothing on other
// window systems.
void exitWhenDisplayLost(SDL_Window* window, void (*report)());
