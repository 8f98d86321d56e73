// SPDX-License-Identifier: MIT
// Covers a rectangle of the screen with a grey window above all others
// (override-redirect, so that no window manager moves or decorates it),
// keeps it there for a while once it is shown, and takes it away again:
// the windows beneath are exposed twice, covered and then laid bare.
//   cover_window WxH+X+Y MILLISECONDS
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: cover_window WxH+X+Y MILLISECONDS\n";
        return 2;
    }
    int x = 0;
    int y = 0;
    unsigned width = 0;
    unsigned height = 0;
    const int parsed = XParseGeometry(argv[1], &x, &y, &width, &height);
    char* end = nullptr;
    const long milliseconds = std::strtol(argv[2], &end, 10);
    if ((parsed & (WidthValue | HeightValue)) != (WidthValue | HeightValue) || width == 0 ||
        height == 0 || *end != '\0' || milliseconds < 0) {
        std::cerr << "cover_window: bad arguments '" << argv[1] << "' '" << argv[2] << "'\n";
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::cerr << "cover_window: cannot open the display\n";
        return 1;
    }
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixel = 0x808080;
    const int screen = DefaultScreen(display);
    const Window cover = XCreateWindow(
        display, RootWindow(display, screen), x, y, width, height, 0, DefaultDepth(display, screen),
        InputOutput, DefaultVisual(display, screen), CWOverrideRedirect | CWBackPixel, &attributes);
    XSelectInput(display, cover, ExposureMask);
    XMapRaised(display, cover);
    XEvent event;
    do {
        XNextEvent(display, &event);
    } while (event.type != Expose);
    XSync(display, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    XUnmapWindow(display, cover);
    XDestroyWindow(display, cover);
    XCloseDisplay(display);
    return 0;
}
