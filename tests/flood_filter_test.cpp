// SPDX-License-Identifier: MIT
// Which input events of a flood the desktop host lets through as Xlib
// reads them.

#include <gtest/gtest.h>

// After GoogleTest, whose names Xlib's macros (None, Bool) would take.
#include "flood_filter.h"

namespace {

XEvent key(int type, unsigned code, Time time) {
    XEvent event{};
    event.type = type;
    event.xkey.keycode = code;
    event.xkey.time = time;
    return event;
}

XEvent button(int type, unsigned number, Time time) {
    XEvent event{};
    event.type = type;
    event.xbutton.button = number;
    event.xbutton.time = time;
    return event;
}

XEvent crossing(int type, Time time) {
    XEvent event{};
    event.type = type;
    event.xcrossing.time = time;
    return event;
}

XEvent ofType(int type) {
    XEvent event{};
    event.type = type;
    return event;
}

XEvent motion(Time time) {
    XEvent event{};
    event.type = MotionNotify;
    event.xmotion.time = time;
    return event;
}

// Presses and releases key `code` `pairs` times between `from` and `to` ms;
// the number of them kept.
int typePairs(FloodFilter& filter, unsigned code, int pairs, Time from, Time to) {
    int kept = 0;
    for (int i = 0; i < pairs; ++i) {
        const Time time = from + (to - from) * i / pairs;
        kept += filter.keep(key(KeyPress, code, time), time);
        kept += filter.keep(key(KeyRelease, code, time), time);
    }
    return kept;
}

TEST(FloodFilterTest, KeysAsFastAsAnyoneTypesAllStay) {
    FloodFilter filter;
    // A key every 10 ms (a hundred a second, faster than anyone types) for
    // two seconds, then a key held with the X server's own repeats.
    EXPECT_EQ(typePairs(filter, 40, 200, 0, 2000), 400);
    for (Time t = 2000; t < 3000; t += 40) {
        EXPECT_TRUE(filter.keep(key(KeyPress, 41, t), 0)) << t;
    }
    EXPECT_TRUE(filter.keep(key(KeyRelease, 41, 3000), 0));
    // Keys a client sends without a time cannot be placed: they all stay.
    EXPECT_EQ(typePairs(filter, 42, 1000, CurrentTime, CurrentTime), 2000);
}

TEST(FloodFilterTest, AFloodOfKeysGoesInPairsUntilATenthOfASecondAfterIt) {
    FloodFilter filter;
    EXPECT_TRUE(filter.keep(key(KeyPress, 50, 1), 0));  // Shift, down before the flood
    // 1,000 keys in 90 ms: those pressed within the first 200 events of
    // the tenth of a second stay, with their releases; the flood's next
    // tenth keeps none.
    EXPECT_EQ(typePairs(filter, 113, 1000, 5, 95), 200);
    EXPECT_EQ(typePairs(filter, 114, 1000, 100, 199), 0);
    // Shift's release stays, as its press did; a press during the flood
    // and its release after it go together.
    EXPECT_TRUE(filter.keep(key(KeyRelease, 50, 150), 0));
    EXPECT_FALSE(filter.keep(key(KeyPress, 10, 190), 0));
    // A tenth of a second after a flooded one still counts as the flood;
    // then keys stay again.
    EXPECT_EQ(typePairs(filter, 11, 1, 250, 251), 0);
    EXPECT_FALSE(filter.keep(key(KeyRelease, 10, 320), 0));
    EXPECT_EQ(typePairs(filter, 12, 3, 320, 390), 6);
}

TEST(FloodFilterTest, AFloodOfMotionGoesAndOtherEventsStay) {
    FloodFilter filter;
    int kept = 0;
    for (Time t = 0; t < 3000; ++t) {
        kept += filter.keep(motion(1000 + t / 30), 0);  // 30,000 a second
    }
    EXPECT_EQ(kept, 2000);
    XEvent expose{};
    expose.type = Expose;
    EXPECT_TRUE(filter.keep(expose, 0));
    EXPECT_FALSE(filter.keep(motion(1150), 0));
    EXPECT_TRUE(filter.keep(motion(2000), 0));
}

TEST(FloodFilterTest, AFloodOfClicksGoesInPairsAndADoubleClickStays) {
    FloodFilter filter;
    // A fast double click: press, release, press, release in 150 ms.
    for (const Time t : {1000, 1110}) {
        EXPECT_TRUE(filter.keep(button(ButtonPress, 1, t), 0)) << t;
        EXPECT_TRUE(filter.keep(button(ButtonRelease, 1, t + 40), 0)) << t;
    }
    // Then 100,000 clicks a second at one point: the first 100 of the
    // span stay, with their releases; a press that goes takes its
    // release with it, even one after the flood.
    int kept = 0;
    for (int i = 0; i < 10000; ++i) {
        const Time t = 2000 + static_cast<Time>(i) / 100;
        kept += filter.keep(button(ButtonPress, 1, t), 0);
        kept += filter.keep(button(ButtonRelease, 1, t), 0);
    }
    EXPECT_EQ(kept, 200);
    EXPECT_FALSE(filter.keep(button(ButtonPress, 3, 2150), 0));
    EXPECT_FALSE(filter.keep(button(ButtonRelease, 3, 2500), 0));
    EXPECT_TRUE(filter.keep(button(ButtonPress, 1, 2500), 0));
    EXPECT_TRUE(filter.keep(button(ButtonRelease, 1, 2510), 0));
}

TEST(FloodFilterTest, AModifierPressedInAFloodOfKeysStays) {
    std::array<bool, 256> modifiers{};
    modifiers[37] = true;  // Control
    FloodFilter filter(modifiers);
    EXPECT_EQ(typePairs(filter, 113, 1000, 10, 60), 200);
    // Control goes down in the middle of the flood and is held through it,
    // then s: Ctrl+S, as typed.
    EXPECT_TRUE(filter.keep(key(KeyPress, 37, 70), 0));
    EXPECT_EQ(typePairs(filter, 113, 1000, 70, 190), 0);
    EXPECT_TRUE(filter.keep(key(KeyPress, 39, 400), 0));
    EXPECT_TRUE(filter.keep(key(KeyRelease, 39, 450), 0));
    EXPECT_TRUE(filter.keep(key(KeyRelease, 37, 500), 0));
    // A flood of the modifiers themselves is a flood.
    EXPECT_EQ(typePairs(filter, 37, 1000, 1000, 1090), 200);
}

TEST(FloodFilterTest, AFloodOfCrossingsAndFocusChangesGoes) {
    FloodFilter filter;
    // A person's crossings stay: in and out ten times a second. Here the
    // client's clock is the server's.
    for (Time t = 0; t < 1000; t += 100) {
        EXPECT_TRUE(filter.keep(crossing(EnterNotify, t), t)) << t;
        EXPECT_TRUE(filter.keep(crossing(LeaveNotify, t + 50), t + 50)) << t;
    }
    // 20,000 a second: the first 20 of the span stay; the keymap that
    // follows each entry goes with it.
    int kept = 0, keymaps = 0;
    for (int i = 0; i < 2000; ++i) {
        const Time t = 2000 + static_cast<Time>(i) / 20;
        const bool entered = filter.keep(crossing(i % 2 ? LeaveNotify : EnterNotify, t), t);
        kept += entered;
        if (i % 2 == 0) {
            EXPECT_EQ(filter.keep(ofType(KeymapNotify), t), entered) << i;
            keymaps += entered;
        }
    }
    EXPECT_EQ(kept, FloodFilter::kCrossings);
    EXPECT_EQ(keymaps, FloodFilter::kCrossings / 2);
    EXPECT_TRUE(filter.keep(crossing(EnterNotify, 2500), 2500));
    // Focus changes carry no time: they count on the client's clock.
    kept = 0;
    for (int i = 0; i < 1000; ++i) {
        kept += filter.keep(ofType(i % 2 ? FocusOut : FocusIn), 5000 + static_cast<Time>(i) / 10);
    }
    EXPECT_EQ(kept, FloodFilter::kFocusChanges);
    EXPECT_TRUE(filter.keep(ofType(FocusIn), 5300));
    EXPECT_TRUE(filter.keep(ofType(KeymapNotify), 5300));
}

TEST(FloodFilterTest, InAFloodOfKeysNoCrossingNorFocusChangeStays) {
    FloodFilter filter;
    EXPECT_EQ(typePairs(filter, 113, 1000, 1000, 1090), 200);
    // A few crossings and focus changes, far below their own floods, in
    // the keys' flood and a fifth of a second after its last dropped key.
    EXPECT_FALSE(filter.keep(crossing(EnterNotify, 1095), 1095));
    EXPECT_FALSE(filter.keep(ofType(KeymapNotify), 1095));
    EXPECT_FALSE(filter.keep(ofType(FocusOut), 1200));
    EXPECT_FALSE(filter.keep(crossing(LeaveNotify, 1280), 1280));
    EXPECT_TRUE(filter.keep(crossing(EnterNotify, 1500), 1500));
    EXPECT_TRUE(filter.keep(ofType(FocusIn), 1510));
}

}  // namespace
