// SPDX-License-Identifier: MIT
// Floods a window with input, as a stuck key, a noisy whiteboard driver, a
// stray script or a storm of desktop events would, each kind at a steady
// rate per second (0 for none): key presses and releases of the arrows and
// the digits the demonstration moves by; pointer motion over the window;
// left-button presses and releases at one point of it where a tap does
// nothing; the pointer crossing the window's edge (in and out: each
// crossing one); the window resized to and fro; and the keyboard focus
// given to the window and taken away (each change one). The input comes
// through XTEST, the resizes and focus changes as a window manager makes
// them. Returns once the server has handled every request it was sent, and
// prints how many of each it sent and in how many seconds.
//   flood_window WINDOW_ID SECONDS KEYS MOTIONS [BUTTONS [CROSSINGS [RESIZES [FOCUS]]]]
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <array>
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

// The window may go in the middle of the flood (it is asked to close, or
// killed): the requests about it fail then, and the flood goes on.
int ignoreError(Display*, XErrorEvent*) {
    return 0;
}

enum Kind { kKeys, kMotions, kButtons, kCrossings, kResizes, kFocus, kKinds };

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5 || argc > 3 + kKinds) {
        std::fprintf(stderr,
                     "usage: flood_window WINDOW_ID SECONDS KEYS MOTIONS [BUTTONS [CROSSINGS "
                     "[RESIZES [FOCUS]]]]\n");
        return 2;
    }
    const Window window = std::strtoul(argv[1], nullptr, 0);
    const double seconds = std::atof(argv[2]);
    std::array<double, kKinds> rate{};
    for (int kind = 0; kind < argc - 3; ++kind) {
        rate[kind] = std::atof(argv[3 + kind]);
    }
    Display* display = XOpenDisplay(nullptr);
    int event = 0, error = 0, major = 0, minor = 0;
    if (!display || !XTestQueryExtension(display, &event, &error, &major, &minor)) {
        std::fprintf(stderr, "flood_window: no display with XTEST\n");
        return 1;
    }
    XSetErrorHandler(ignoreError);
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
    // Left of the left circle, level with the centres: no figure, no
    // command, so a tap there does nothing.
    const int clickX = left + attributes.width / 64;
    const int clickY = top + attributes.height * 4 / 10;
    if (rate[kButtons] > 0) {
        XTestFakeMotionEvent(display, -1, clickX, clickY, CurrentTime);
    }
    // Where the pointer goes when it leaves: beside the window, or above it
    // when it fills the screen's width.
    const int outsideX = left > 0 ? left - 1 : left + attributes.width / 2;
    const int outsideY = left > 0 ? top + attributes.height / 2 : top - 1;
    const Window root = DefaultRootWindow(display);

    // In steps of a millisecond, the events due by then.
    const double start = now();
    std::array<long, kKinds> sent{};
    unsigned seed = 1;
    for (double t = 0; (t = now() - start) < seconds;) {
        const auto due = [&](int kind) { return sent[kind] < static_cast<long>(t * rate[kind]); };
        for (; due(kKeys); ++sent[kKeys]) {
            const KeyCode key = keys[static_cast<std::size_t>(sent[kKeys]) % keys.size()];
            XTestFakeKeyEvent(display, key, True, CurrentTime);
            XTestFakeKeyEvent(display, key, False, CurrentTime);
        }
        for (; due(kMotions); ++sent[kMotions]) {
            seed = seed * 1103515245 + 12345;
            const int x = left + static_cast<int>((seed >> 8) % attributes.width);
            const int y = top + static_cast<int>((seed >> 4) % attributes.height);
            XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
        }
        for (; due(kButtons); ++sent[kButtons]) {
            XTestFakeButtonEvent(display, 1, True, CurrentTime);
            XTestFakeButtonEvent(display, 1, False, CurrentTime);
        }
        for (; due(kCrossings); ++sent[kCrossings]) {
            const bool out = sent[kCrossings] % 2 == 0;
            XTestFakeMotionEvent(display, -1, out ? outsideX : clickX, out ? outsideY : clickY,
                                 CurrentTime);
        }
        for (; due(kResizes); ++sent[kResizes]) {
            const unsigned grow = sent[kResizes] % 2 == 0 ? 40 : 0;
            XResizeWindow(display, window, attributes.width - 40 + grow,
                          attributes.height - 40 + grow);
        }
        for (; due(kFocus); ++sent[kFocus]) {
            XSetInputFocus(display, sent[kFocus] % 2 == 0 ? root : window, RevertToPointerRoot,
                           CurrentTime);
        }
        XFlush(display);
        const timespec step{0, 1000000};
        nanosleep(&step, nullptr);
    }
    // Left as found: the opening size, the focus on the window, the
    // pointer over it.
    if (rate[kResizes] > 0) {
        XResizeWindow(display, window, attributes.width, attributes.height);
    }
    if (rate[kFocus] > 0) {
        XSetInputFocus(display, window, RevertToPointerRoot, CurrentTime);
    }
    if (rate[kCrossings] > 0) {
        XTestFakeMotionEvent(display, -1, clickX, clickY, CurrentTime);
    }
    XSync(display, False);
    std::printf("%ld %ld %ld %ld %ld %ld %.3f\n", sent[kKeys], sent[kMotions], sent[kButtons],
                sent[kCrossings], sent[kResizes], sent[kFocus], now() - start);
    XCloseDisplay(display);
    return 0;
}
