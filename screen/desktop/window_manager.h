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

// SDL wakes a program waiting for events by sending its window a message
// over a second X connection, also for the event that closes the window;
// the server may take that message after the window is gone, and Xlib's
// default error handler, meeting the error as SDL_Quit closes that
// connection, ends the program with status 1. This handler lets that one
// error pass (BadWindow from SendEvent to the window last closed) and hands
// every other X error on as before. SDL keeps the handler it finds when its
// video starts and puts it back at SDL_Quit, so call this before SDL_Init.
void forgiveWakeupsOfClosedWindow();
// Names the window forgiveWakeupsOfClosedWindow forgives, before it goes.
void closingWindow(SDL_Window* window);
