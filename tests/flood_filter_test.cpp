// SPDX-License-Identifier: MIT
// Which key and motion events of a flood of input the desktop host lets
// through as Xlib reads them.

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
        kept += filter.keep(key(KeyPress, code, time));
        kept += filter.keep(key(KeyRelease, code, time));
    }
    return kept;
}

TEST(FloodFilterTest, KeysAsFastAsAnyoneTypesAllStay) {
    FloodFilter filter;
    // A key every 10 ms (a hundred a second, faster than anyone types) for
    // two seconds, then a key held with the X server's own repeats.
    EXPECT_EQ(typePairs(filter, 40, 200, 0, 2000), 400);
    for (Time t = 2000; t < 3000; t += 40) {
        EXPECT_TRUE(filter.keep(key(KeyPress, 41, t))) << t;
    }
    EXPECT_TRUE(filter.keep(key(KeyRelease, 41, 3000)));
    // Keys a client sends without a time cannot be placed: they all stay.
    EXPECT_EQ(typePairs(filter, 42, 1000, CurrentTime, CurrentTime), 2000);
}

TEST(FloodFilterTest, AFloodOfKeysGoesInPairsUntilATenthOfASecondAfterIt) {
    FloodFilter filter;
    EXPECT_TRUE(filter.keep(key(KeyPress, 50, 1)));  // Shift, down before the flood
    // 1,000 keys in 90 ms: those pressed within the first 200 events of
    // the tenth of a second stay, with their releases; the flood's next
    // tenth keeps none.
    EXPECT_EQ(typePairs(filter, 113, 1000, 5, 95), 200);
    EXPECT_EQ(typePairs(filter, 114, 1000, 100, 199), 0);
    // Shift's release stays, as its press did; a press during the flood
    // and its release after it go together.
    EXPECT_TRUE(filter.keep(key(KeyRelease, 50, 150)));
    EXPECT_FALSE(filter.keep(key(KeyPress, 10, 190)));
    // A tenth of a second after a flooded one still counts as the flood;
    // then keys stay again.
    EXPECT_EQ(typePairs(filter, 11, 1, 250, 251), 0);
    EXPECT_FALSE(filter.keep(key(KeyRelease, 10, 320)));
    EXPECT_EQ(typePairs(filter, 12, 3, 320, 390), 6);
}

TEST(FloodFilterTest, AFloodOfMotionGoesAndOtherEventsStay) {
    FloodFilter filter;
    int kept = 0;
    for (Time t = 0; t < 3000; ++t) {
        kept += filter.keep(motion(1000 + t / 30));  // 30,000 a second
    }
    EXPECT_EQ(kept, 2000);
    XEvent expose{};
    expose.type = Expose;
    EXPECT_TRUE(filter.keep(expose));
    EXPECT_FALSE(filter.keep(motion(1150)));
    EXPECT_TRUE(filter.keep(motion(2000)));
}

}  // namespace
