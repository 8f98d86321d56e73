// SPDX-License-Identifier: MIT
// Drawing the picture anew at another scale from the RedrawLog: whatever
// the keys did, the picture redrawn at scale t equals, pixel for pixel, the
// picture of a run that drew the same keys at scale t all along; redrawn at
// its own scale it equals itself. And the log stays short however long the
// session, because what it drops could not have shown.

#include "redraw_log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <functional>
#include <iostream>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "canvas.h"
#include "demonstration.h"
#include "freetype_glyphs.h"
#include "redrawing_screen.h"
#include "scripted_screen.h"
#include "test_glyphs.h"

namespace {

// Keys a learner might press, the moves most, the hint and the auxiliary
// lines now and then, a start-over only when asked for; now and then a
// move many times over, to drive circle B to its limits and P' around.
class Keys {
public:
    Keys(std::uint64_t seed, bool startOvers) : random_(seed), startOvers_(startOvers) {}

    std::string next() {
        static constexpr char kMoves[] = {28, 29, 30, 31, '2', '4', '6', '8'};
        if (repeats_ > 0) {
            --repeats_;
            return {repeated_};
        }
        const int kind = std::uniform_int_distribution<int>(0, 99)(random_);
        const char move = kMoves[std::uniform_int_distribution<int>(0, 7)(random_)];
        if (kind < 3) {
            repeated_ = move;
            repeats_ = std::uniform_int_distribution<int>(1, 80)(random_);
            return {move};
        }
        if (kind < 6) {
            return "3";
        }
        if (kind < 9) {
            return "5";
        }
        if (kind < 10 && startOvers_) {
            return "9";
        }
        if (kind < 12) {
            return "7";  // no command: just the erase and draw passes
        }
        return {move};
    }

private:
    std::mt19937_64 random_;
    bool startOvers_;
    char repeated_ = 0;
    int repeats_ = 0;
};

// Glyphs of whichever scale the canvas has now.
class ScaledGlyphs : public GlyphSource {
public:
    explicit ScaledGlyphs(double scale) { setScale(scale); }
    void setScale(double scale) override {
        glyphs_ = std::make_unique<FreeTypeGlyphs>(TWOCIRCLES_TEST_FONT, scale);
    }
    const GlyphMask& glyph(char32_t character, int columns) override {
        return glyphs_->glyph(character, columns);
    }

private:
    std::unique_ptr<FreeTypeGlyphs> glyphs_;
};

// A host without a window that redraws on request: the keys come from
// `Keys`, each once the program has finished with the previous one, when
// `afterKey` is called; the program stops after `count` keys.
class RedrawingHost : public RedrawingScreen {
public:
    RedrawingHost(Canvas& canvas, ScaledGlyphs& glyphs, Keys keys, long count)
        : RedrawingScreen(canvas, glyphs), keys_(keys), left_(count) {}

    std::function<void(long)> afterKey;

    std::string inkey() override {
        if (busy_) {
            busy_ = false;
            if (afterKey) {
                afterKey(pressed_);
            }
            return {};
        }
        if (left_ == 0) {
            done_ = true;
            return {};
        }
        --left_;
        ++pressed_;
        busy_ = true;
        return keys_.next();
    }
    void end() override { done_ = true; }
    bool pumpEvents() override { return !done_; }

    using RedrawingScreen::redrawAt;

private:
    Keys keys_;
    long left_;
    long pressed_ = 0;
    bool busy_ = true;
    bool done_ = false;
};

struct Pictures {
    Plane graphics, text;
};

// The pictures of a plain run at `scale` after every `every`-th key.
std::vector<Pictures> plainRun(double scale, Keys keys, long count, long every) {
    Canvas canvas(scale);
    FreeTypeGlyphs glyphs(TWOCIRCLES_TEST_FONT, scale);
    ScriptedScreen screen(canvas, glyphs);
    std::deque<std::string> list;
    for (long i = 0; i < count; ++i) {
        list.push_back(keys.next());
    }
    screen.pressKeys(std::move(list));
    std::vector<Pictures> pictures;
    long pressed = 0;
    screen.onIdle([&] {
        if (pressed % every == 0) {
            pictures.push_back({canvas.graphics(), canvas.text()});
        }
        ++pressed;
    });
    Demonstration(screen).run();
    return pictures;
}

struct RedrawCase {
    double scale;  // of the run
    double other;  // redrawn at
    std::uint64_t seed;
    long keys;
    bool startOvers;
};

class RedrawAtAnotherScale : public ::testing::TestWithParam<RedrawCase> {};

TEST_P(RedrawAtAnotherScale, EqualsARunAtThatScale) {
    const RedrawCase& c = GetParam();
    constexpr long kEvery = 37;
    const std::vector<Pictures> expected =
        plainRun(c.other, Keys(c.seed, c.startOvers), c.keys, kEvery);

    Canvas canvas(c.scale);
    ScaledGlyphs glyphs(c.scale);
    RedrawingHost host(canvas, glyphs, Keys(c.seed, c.startOvers), c.keys);
    std::size_t longest = 0;
    std::size_t checked = 0;
    host.afterKey = [&](long pressed) {
        longest = std::max(longest, host.redrawLog().size());
        if (pressed % kEvery != 0 || ::testing::Test::HasFailure()) {
            return;
        }
        ASSERT_TRUE(host.redrawLog().complete());
        const Pictures own{canvas.graphics(), canvas.text()};
        host.redrawAt(c.other);
        const Pictures& other = expected.at(static_cast<std::size_t>(pressed / kEvery));
        EXPECT_TRUE(canvas.graphics() == other.graphics) << "graphics after key " << pressed;
        EXPECT_TRUE(canvas.text() == other.text) << "text after key " << pressed;
        // Back at its own scale the run goes on from the redrawn picture.
        host.redrawAt(c.scale);
        EXPECT_TRUE(canvas.graphics() == own.graphics) << "own graphics after key " << pressed;
        EXPECT_TRUE(canvas.text() == own.text) << "own text after key " << pressed;
        ++checked;
    };
    Demonstration(host).run();
    EXPECT_EQ(checked, expected.size());
    // The figure is some 20 operations, the texts 8, the hint one; what the
    // erase passes cut out of the hint, and what waits for the next
    // compaction, add a few dozen.
    EXPECT_LT(longest, 300u);
    std::cout << "longest log: " << longest << " operations\n";
}

INSTANTIATE_TEST_SUITE_P(Keys, RedrawAtAnotherScale,
                         ::testing::Values(RedrawCase{1.0, 2.5116, 1, 1500, true},
                                           RedrawCase{2.2609, 1.3734, 2, 1500, true},
                                           RedrawCase{1.5, 1.0, 3, 3000, false}),
                         [](const ::testing::TestParamInfo<RedrawCase>& info) {
                             return "seed" + std::to_string(info.param.seed);
                         });

// How long the log grows over a long session without a start-over, on
// demand: TWOCIRCLES_REDRAW_KEYS=1000000.
TEST(RedrawLogLong, OnDemand) {
    const char* count = std::getenv("TWOCIRCLES_REDRAW_KEYS");
    if (!count) {
        GTEST_SKIP() << "set TWOCIRCLES_REDRAW_KEYS to run";
    }
    Canvas canvas(1);
    ScaledGlyphs glyphs(1);
    RedrawingHost host(canvas, glyphs, Keys(7, false), std::atol(count));
    std::size_t longest = 0;
    host.afterKey = [&](long) { longest = std::max(longest, host.redrawLog().size()); };
    Demonstration(host).run();
    EXPECT_TRUE(host.redrawLog().complete());
    std::cout << "longest log over " << count << " keys: " << longest << " operations, now "
              << host.redrawLog().size() << "\n";
}

ScreenOp line(float y, int colour) {
    return ScreenOp::line(10, y, 300, y, colour);
}

TEST(RedrawLog, KeepsOnlyWhatCanStillShow) {
    RedrawLog log;
    log.keep(ScreenOp::clearScreen());
    log.keep(line(100, 15));
    log.keep(line(100, 9));  // the same pixels: the first goes
    EXPECT_EQ(log.size(), 1u);
    log.keep(line(200, 0));  // background over background
    EXPECT_EQ(log.size(), 1u);
    log.keep(line(102, 0));  // cuts into the line at 100
    EXPECT_EQ(log.size(), 2u);
    log.keep(line(100, 0));  // the line is gone, and with it the cut
    EXPECT_LE(log.size(), 1u);
    log.keep(ScreenOp::setWindow(0, 0, 320, 215));
    log.keep(ScreenOp::clearScreen());  // the window stays in force
    log.keep(ScreenOp::locate(3, 4));
    log.keep(ScreenOp::print("ＡＢ", true));
    log.keep(ScreenOp::lineTo(40, 40, 15));  // kept as the line it draws

    Canvas canvas(2), expected(2);
    MarkerGlyphs glyphs(2);
    ScriptedScreen replayed(canvas, glyphs), reference(expected, glyphs);
    log.replay(replayed);
    reference.setWindow(0, 0, 320, 215);
    reference.locate(3, 4);
    reference.print("ＡＢ", true);
    reference.line(300, 100, 40, 40, 15);
    EXPECT_TRUE(canvas.graphics() == expected.graphics());
    EXPECT_TRUE(canvas.text() == expected.text());
    EXPECT_EQ(log.size(), 4u);
}

TEST(RedrawLog, GivesUpPastItsLimitUntilTheNextClear) {
    RedrawLog log;
    for (std::size_t i = 0; i <= RedrawLog::kMaxOperations; ++i) {
        log.keep(ScreenOp::circle(static_cast<float>(i), 100, 40, 15));
    }
    EXPECT_FALSE(log.complete());
    log.keep(ScreenOp::clearScreen());
    EXPECT_TRUE(log.complete());
    EXPECT_EQ(log.size(), 0u);
}

}  // namespace
