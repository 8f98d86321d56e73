// SPDX-License-Identifier: MIT
// Floods a window with input through XTEST, as a stuck key, a noisy
// whiteboard driver or a stray script would: key presses and releases of
// the arrows and the digits the demonstration moves by, and pointer motion
// over the window, each at a steady rate (0 for none). Returns once the
// server has handled every event it was sent, and prints how many it sent
// and in how many seconds.
//   flood_window WINDOW_ID SECONDS KEYS_PER_S MOTIONS_PER_S
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

double now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: flood_window WINDOW_ID SECONDS KEYS_PER_S MOTIONS_PER_S\n");
        return 2;
    }
    const Window window = std::strtoul(argv[1], nullptr, 0);
    const double seconds = std::atof(argv[2]);
    const double keyRate = std::atof(argv[3]);
    const double motionRate = std::atof(argv[4]);
    Display* display = XOpenDisplay(nullptr);
    int event = 0, error = 0, major = 0, minor = 0;
    if (!display || !XTestQueryExtension(display, &event, &error, &major, &minor)) {
        std::fprintf(stderr, "flood_window: no display with XTEST\n");
        return 1;
    }
    XWindowAttributes attributes{};
    Window child = None;
    int left = 0, top = 0;
    if (!XGetWindowAttributes(display, window, &attributes) ||
        !XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &left, &top,
                               &child)) {
        std::fprintf(stderr, "flood_window: no window %s\n", argv[1]);
        return 1;
    }
    std::vector<KeyCode> keys;
    for (const KeySym sym : {XK_Right, XK_Left, XK_Up, XK_Down, XK_2, XK_4, XK_6, XK_8}) {
        keys.push_back(XKeysymToKeycode(display, sym));
    }

    // In steps of a millisecond, the events due by then.
    const double start = now();
    long keysSent = 0, motionsSent = 0;
    unsigned seed = 1;
    for (double t = 0; (t = now() - start) < seconds;) {
        const auto keysDue = static_cast<long>(t * keyRate);
        const auto motionsDue = static_cast<long>(t * motionRate);
        for (; keysSent < keysDue; ++keysSent) {
            const KeyCode key = keys[static_cast<std::size_t>(keysSent) % keys.size()];
            XTestFakeKeyEvent(display, key, True, CurrentTime);
            XTestFakeKeyEvent(display, key, False, CurrentTime);
        }
        for (; motionsSent < motionsDue; ++motionsSent) {
            seed = seed * 1103515245 + 12345;
            const int x = left + static_cast<int>((seed >> 8) % attributes.width);
            const int y = top + static_cast<int>((seed >> 4) % attributes.height);
            XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
        }
        XFlush(display);
        const timespec step{0, 1000000};
        nanosleep(&step, nullptr);
    }
    XSync(display, False);
    std::printf("%ld %ld %.3f\n", keysSent, motionsSent, now() - start);
    XCloseDisplay(display);
    return 0;
}
