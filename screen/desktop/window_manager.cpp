// SPDX-License-Identifier: MIT
#include "window_manager.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include <atomic>
#include <cstdlib>
#include <mutex>

namespace {

// A window manager that has gone leaves its root property naming a window
// that is gone too: asking about it is an error to ignore, not to die of.
int ignoreErrors(Display*, XErrorEvent*) {
    return 0;
}

// The window that `window`'s _NET_SUPPORTING_WM_CHECK property names, or
// None.
Window namedBy(Display* display, Window window, Atom check) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    Window named = None;
    if (XGetWindowProperty(display, window, check, 0, 1, False, XA_WINDOW, &type, &format, &count,
                           &after, &data) == Success &&
        type == XA_WINDOW && format == 32 && count == 1) {
        named = static_cast<Window>(*reinterpret_cast<unsigned long*>(data));
    }
    if (data) {
        XFree(data);
    }
    return named;
}

void (*gReportLostDisplay)() = nullptr;

// Xlib's handler of a broken connection may not return. Nothing of the
// process needs to be undone on the way out: the display is gone.
int displayLost(Display*) {
    gReportLostDisplay();
    std::_Exit(1);
}

XErrorHandler gHandlerBefore = nullptr;
std::atomic<XID> gClosedWindow{None};

int forgiveLateWakeup(Display* display, XErrorEvent* error) {
    if (error->error_code == BadWindow && error->request_code == X_SendEvent &&
        error->resourceid == gClosedWindow.load() && error->resourceid != None) {
        return 0;
    }
    return gHandlerBefore(display, error);
}

}  // namespace

bool hasWindowManager(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
        return true;
    }
    Display* display = info.info.x11.display;
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) {
        return false;
    }
    XSync(display, False);
    const auto previous = XSetErrorHandler(ignoreErrors);
    // The root names a window of the manager's, which names itself.
    const Window named = namedBy(display, DefaultRootWindow(display), check);
    const bool found = named != None && namedBy(display, named, check) == named;
    XSync(display, False);
    XSetErrorHandler(previous);
    return found;
}

void exitWhenDisplayLost(SDL_Window* window, void (*report)()) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
        gReportLostDisplay = report;
        XSetIOErrorHandler(displayLost);
    }
}

void forgiveWakeupsOfClosedWindow() {
    // Once for the process: SDL_Quit puts this handler back, and set again
    // while SDL's own is in, it would hand errors on to SDL's, which hands
    // them back to it.
    static std::once_flag installed;
    std::call_once(installed, [] { gHandlerBefore = XSetErrorHandler(forgiveLateWakeup); });
}

void closingWindow(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
        gClosedWindow.store(info.info.x11.window);
    }
}
