// SPDX-License-Identifier: MIT
#pragma once

#include <SDL.h>

// Keeps a flood of input from piling up on the window system's connection.
// SDL 2.26 looks through everything queued on the X connection at every
// key release, to tell a key repeat (which the X server, asked by SDL,
// already reports by itself), and makes round trips to the server for
// every crossing of the window's edge and every change of the focus: once
// a backlog forms each event costs more than the server sends, SDL's
// reading never ends, the program stops answering, and the queue takes
// all memory. While this object lives, the keys, clicks, core motion,
// crossings and focus changes of a flood (FloodFilter) are dropped as
// Xlib reads them, before they reach the queue. Nothing on other video
// drivers. One at a time: Xlib's hook knows no object.
class FloodGuard {
public:
    explicit FloodGuard(SDL_Window* window);
    ~FloodGuard();
    FloodGuard(const FloodGuard&) = delete;
    FloodGuard& operator=(const FloodGuard&) = delete;

private:
    void* display_ = nullptr;  // Xlib's Display, when the window is on X11
};
