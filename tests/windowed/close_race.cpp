// SPDX-License-Identifier: MIT
// Opens and closes the desktop window ROUNDS times, each time as SDL's
// wake-up message to it is still on its way. SDL's X11 driver wakes a
// program waiting in SDL_WaitEvent by sending its window a message over a
// second X connection, and does so for an event of the window's own too;
// the window may be gone by the time the server gets to that message. Here
// the window's own connection holds the X server while it asks itself to
// close (as a window manager's close button does) and closes the window:
// the server takes the wake-up only once that connection is closed, always
// too late. Exits 0 after the last round; the fault ends the process.
// With --stray it sends, over the window's connection, a message to a
// window that never was, an error Xlib's default handler should still end
// the program for; it exits 3 should it live on.
//   close_race [ROUNDS | --stray]
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <cstdlib>
#include <exception>
#include <iostream>
#include <stdexcept>
#include <string_view>

#include "sdl_window.h"

namespace {

SDL_SysWMinfo x11Info(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
        throw std::runtime_error("the window is not an X11 window");
    }
    return info;
}

// Holds the server for the window's connection, then sends the window
// WM_DELETE_WINDOW.
void holdServerAndAskToClose(SDL_Window* window) {
    const SDL_SysWMinfo info = x11Info(window);
    Display* display = info.info.x11.display;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = info.info.x11.window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XGrabServer(display);
    XSendEvent(display, event.xclient.window, False, NoEventMask, &event);
    XFlush(display);
}

// A message to a window id the server never gave out.
void sendStray(SDL_Window* window) {
    Display* display = x11Info(window).info.x11.display;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.format = 32;
    XSendEvent(display, 0x1fffffff, False, NoEventMask, &event);
    XSync(display, False);
}

}  // namespace

int main(int argc, char** argv) {
    const bool stray = argc > 1 && std::string_view(argv[1]) == "--stray";
    const int rounds = argc > 1 && !stray ? std::atoi(argv[1]) : 20;
    try {
        if (stray) {
            SdlWindow window("close_race");
            sendStray(window.window());
            std::cerr << "close_race: the stray message's error went unseen\n";
            return 3;
        }
        for (int round = 0; round < rounds; ++round) {
            SdlWindow window("close_race");
            // What creating the window brought, so that the close request
            // arrives while SDL_WaitEvent waits.
            SDL_PumpEvents();
            SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
            holdServerAndAskToClose(window.window());
            SDL_Event event;
            while (SDL_WaitEvent(&event) && event.type != SDL_QUIT) {
            }
        }
    } catch (const std::exception& error) {
        std::cerr << "close_race: " << error.what() << '\n';
        return 1;
    }
    std::cout << rounds << " rounds\n";
    return 0;
}
