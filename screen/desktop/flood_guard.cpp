// SPDX-License-Identifier: MIT
#include "flood_guard.h"

#include <array>
#include <ctime>
#include <memory>

// After the standard headers: Xlibint.h defines min and max as macros.
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xlibint.h>

#include "flood_filter.h"

namespace {

using WireToEvent = Bool (*)(Display*, XEvent*, xEvent*);

constexpr std::array<int, 10> kFiltered = {KeyPress,     KeyRelease,  ButtonPress, ButtonRelease,
                                           MotionNotify, EnterNotify, LeaveNotify, FocusIn,
                                           FocusOut,     KeymapNotify};

// What Xlib's hook reaches: the filter and Xlib's own conversions.
std::unique_ptr<FloodFilter> gFilter;
std::array<WireToEvent, LASTEvent> gConvert{};

// Called by Xlib for each event it reads, before the event is queued:
// false leaves it out of the queue.
Time clientMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<Time>(now.tv_sec) * 1000 + static_cast<Time>(now.tv_nsec / 1000000);
}

Bool convertAndFilter(Display* display, XEvent* event, xEvent* wire) {
    const int type = wire->u.u.type & 0x7F;
    if (!gConvert[type](display, event, wire)) {
        return False;
    }
    return gFilter->keep(*event, clientMs()) ? True : False;
}

// The key codes of Shift, Control, the locks and the other modifiers.
std::array<bool, 256> modifierKeys(Display* display) {
    std::array<bool, 256> modifiers{};
    if (XModifierKeymap* map = XGetModifierMapping(display)) {
        for (int i = 0; i < 8 * map->max_keypermod; ++i) {
            modifiers[map->modifiermap[i]] = map->modifiermap[i] != 0;
        }
        XFreeModifiermap(map);
    }
    return modifiers;
}

}  // namespace

FloodGuard::FloodGuard(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (gFilter || !window || !SDL_GetWindowWMInfo(window, &info) ||
        info.subsystem != SDL_SYSWM_X11) {
        return;
    }
    auto* display = info.info.x11.display;
    display_ = display;
    gFilter = std::make_unique<FloodFilter>(modifierKeys(display));
    for (const int type : kFiltered) {
        gConvert[type] = XESetWireToEvent(display, type, convertAndFilter);
    }
}

FloodGuard::~FloodGuard() {
    if (!display_) {
        return;
    }
    auto* display = static_cast<Display*>(display_);
    for (const int type : kFiltered) {
        XESetWireToEvent(display, type, gConvert[type]);
    }
    gFilter.reset();
}
