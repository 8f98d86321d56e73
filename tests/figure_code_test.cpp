// SPDX-License-Identifier: MIT
// The figure code: what it writes for a record, that it reads back every
// record it writes, and that it refuses, whole, every code it cannot read;
// and the demonstration's record, the keys the key loop took.

#include "figure_code.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <random>
#include <string>
#include <utility>

#include "demo_run.h"
#include "demonstration.h"
#include "figure_opener.h"
#include "redrawing_screen.h"
#include "test_screens.h"

namespace {

const std::string R(kRight), L(kLeft), U(kUp), D(kDown);

// Every key that no command names as the code replays it.
std::string canonical(const std::string& keys) {
    std::string out;
    for (const char key : keys) {
        const bool named = std::string(
                               "\x1c\x1d\x1e\x1f"
                               "24683"
                               "5")
                               .find(key) != std::string::npos;
        out += named ? key : figure_code::kOtherKey;
    }
    return out;
}

TEST(FigureCode, WritesARunAsItsLetterAndCount) {
    struct Case {
        std::string keys, code;
    };
    const Case cases[] = {
        {"", "1"},
        {R, "1R"},
        {repeated(R, 5) + repeated(D, 3) + "5", "1R5D3A"},
        {R + L + U + D + "4" + "6" + "2" + "8" + "5" + "3", "1RLUDWESGAH"},
        {"0"
         "7"
         "x"
         " "
         "\x1b"
         "\xff",
         "1X6"},
        {repeated(L, 10) + repeated(U, 100) + "33", "1L10U100H2"},
        {repeated(R + "4", 3), "1RWRWRW"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(figureCodeOf(c.keys), c.code);
        const DecodedFigure back = decodeFigureCode(c.code);
        EXPECT_EQ(back.error, "") << c.code;
        EXPECT_EQ(back.keys, canonical(c.keys)) << c.code;
    }
}

// Random records, of runs short and long and of any byte, read back as
// written; the record built a key at a time has the same code.
TEST(FigureCode, ReadsBackEveryRecordItWrites) {
    std::mt19937 random(27);
    const std::string named =
        "\x1c\x1d\x1e\x1f"
        "24683"
        "5"
        "07";
    for (int round = 0; round < 2000; ++round) {
        std::string keys;
        FigureRecord record;
        const int runs = std::uniform_int_distribution<int>(0, 40)(random);
        for (int run = 0; run < runs; ++run) {
            const int kind = std::uniform_int_distribution<int>(0, 9)(random);
            const char key =
                kind == 0 ? static_cast<char>(random()) : named[random() % named.size()];
            const int length = kind < 3 ? std::uniform_int_distribution<int>(1, 300)(random) : 1;
            for (int i = 0; i < length; ++i) {
                keys += key;
                record.add(key);
            }
        }
        const std::string code = figureCodeOf(keys);
        ASSERT_EQ(record.code(), code);
        ASSERT_EQ(record.keys(), keys.size());
        const DecodedFigure back = decodeFigureCode(code);
        ASSERT_EQ(back.error, "") << code;
        ASSERT_EQ(back.keys, canonical(keys)) << code;
        ASSERT_EQ(figureCodeOf(back.keys), code);
        // Safe in an address, and in a QR code's alphanumeric mode.
        ASSERT_EQ(code.find_first_not_of("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"), std::string::npos)
            << code;
    }
}

TEST(FigureCode, ReadsSmallLettersAsCapitals) {
    EXPECT_EQ(decodeFigureCode("1r5d3a").keys, decodeFigureCode("1R5D3A").keys);
    EXPECT_EQ(decodeFigureCode("1xWeSgH").keys,
              "0"
              "4"
              "6"
              "2"
              "8"
              "3");
}

// Every refusal is one line that says what is wrong, and gives no keys.
TEST(FigureCode, RefusesWhatItCannotRead) {
    struct Case {
        std::string code, error;
    };
    const Case cases[] = {
        {"", "figure code: it is empty"},
        {"R5", "figure code: it does not start with its version number, as 1R5D3 does"},
        {"2R5", "figure code: version 2 is not one this program reads (it reads version 1)"},
        {"01R", "figure code: version 01 is not one"},
        {"12345678901234567890R", "figure code: version 123456789012... is not one"},
        {"1R5Q",
         "figure code: \"Q\" at character 4 is no key letter (R L U D W E S G A H X) nor "
         "a count"},
        {"1R5-D3", "figure code: \"-\" at character 4"},
        {"1R 5", "figure code: byte 0x20 at character 3"},
        {"1R\xe2\x86\x92", "figure code: byte 0xE2 at character 3"},
        {std::string("1R\0", 3), "figure code: byte 0x00 at character 3"},
        {"1R0", "figure code: the count at character 3 starts with 0"},
        {"1R05", "figure code: the count at character 3 starts with 0"},
        {"1R100001", "figure code: it holds more than 100000 keys"},
        {"1R50000L50001", "figure code: it holds more than 100000 keys"},
        {"1R99999999999999999999999", "figure code: it holds more than 100000 keys"},
    };
    for (const Case& c : cases) {
        const DecodedFigure decoded = decodeFigureCode(c.code);
        EXPECT_EQ(decoded.keys, "") << c.code;
        EXPECT_EQ(decoded.error.rfind(c.error, 0), 0u) << c.code << ": " << decoded.error;
        EXPECT_EQ(decoded.error.find('\n'), std::string::npos);
    }
    EXPECT_EQ(decodeFigureCode("1R50000L50000").keys.size(), 100000u);
    EXPECT_EQ(decodeFigureCode("1R100000").error, "");
}

TEST(FigureRecord, IsCodableUpToTheLimit) {
    FigureRecord record;
    for (std::size_t i = 0; i < figure_code::kMaxKeys; ++i) {
        record.add('4');
    }
    EXPECT_TRUE(record.codable());
    EXPECT_EQ(record.code(), "1W100000");
    record.add('6');
    EXPECT_FALSE(record.codable());
    record.clear();
    EXPECT_TRUE(record.empty());
    EXPECT_EQ(record.code(), "1");
}

// The record holds the keys the key loop took since the last start: not
// 1 and 9, nor the quit prompt's answers; a start-over keeps what it threw
// away until the next key.
TEST(DemonstrationRecord, HoldsTheKeysTakenSinceTheLastStart) {
    struct Case {
        std::string keys, figure, lost;
    };
    const Case cases[] = {
        {"", "1", "1"},
        {R + R + "5" + "x", "1R2AX", "1"},
        {R + R + "9", "1", "1R2"},
        {R + R + "9" + "4", "1W", "1"},
        {R + "1" + "x" + "3" + "9", "1", "1R"},  // the prompt's answers are not kept
        {R + "1" + "9" + "9", "1", "1"},         // the second 9 loses nothing
        {R + "1" + "x", "1R", "1"},              // at the prompt, the figure before it
        {R + "1" + "1", "1R", "1"},              // ended: the figure at the end
    };
    for (const Case& c : cases) {
        const DemoRun run(c.keys);
        EXPECT_EQ(run.demo.figure().code(), c.figure) << c.figure;
        EXPECT_EQ(run.demo.lostFigure().code(), c.lost) << c.figure;
    }
}

// Keys that arrive while a key is handled are thrown away, and are no
// part of the record.
TEST(DemonstrationRecord, LeavesOutTheKeysItDiscarded) {
    class Hasty : public NullScreen {
    public:
        std::deque<std::string> keys;
        std::string inkey() override {
            if (keys.empty()) {
                return {};
            }
            std::string key = keys.front();
            keys.pop_front();
            return key;
        }
        bool pumpEvents() override { return !keys.empty(); }
    } screen;
    screen.keys = {R, R, R};
    Demonstration demonstration(screen);
    demonstration.run();
    EXPECT_EQ(demonstration.figure().code(), "1R");
    EXPECT_EQ(demonstration.state().PP1, -35);
}

}  // namespace

namespace {

// A host that replays as the desktop's and the page's do, its script of
// keys and of actions (an opening, an undo) taken one per poll after an
// empty one, the replayed keys first.
class OpeningScreen : public RedrawingScreen {
public:
    struct Step {
        std::string key;
        std::function<void()> action;  // instead of a key
    };
    using RedrawingScreen::RedrawingScreen;
    std::deque<Step> steps;

    std::string inkey() override {
        if (!std::exchange(afterEmptyPoll_, true)) {
            return {};
        }
        if (std::string key = takeReplayed(); !key.empty()) {
            afterEmptyPoll_ = false;
            return key;
        }
        while (!steps.empty() && steps.front().action && !replaying()) {
            const std::function<void()> action = std::move(steps.front().action);
            steps.pop_front();
            action();
        }
        if (replaying()) {
            return {};
        }
        if (steps.empty()) {
            done_ = true;
            return {};
        }
        std::string key = std::move(steps.front().key);
        steps.pop_front();
        afterEmptyPoll_ = false;
        return key;
    }
    void end() override { done_ = true; }
    bool pumpEvents() override { return !done_; }

private:
    bool afterEmptyPoll_ = false;
    bool done_ = false;
};

// The picture of keys pressed from the start.
Canvas pressedPicture(const std::string& keys, MarkerGlyphs& glyphs) {
    Canvas canvas(1);
    ScriptedScreen scripted(canvas, glyphs);
    const auto list = keysOf(keys);
    scripted.pressKeys({list.begin(), list.end()});
    Demonstration(scripted).run();
    return canvas;
}

// An opened figure comes in as its keys would draw it, and the figure it
// replaced comes back with an undo, exactly, until the next key; so does
// the figure a start-over threw away.
TEST(FigureOpener, OpensAFigureAndBringsBackWhatWasLost) {
    MarkerGlyphs glyphs(1);
    struct Case {
        std::string before;   // keys pressed first
        bool open;            // then "44" opened
        std::string between;  // keys pressed then
        bool undone;          // whether the undo brings a figure back
        std::string shows;    // the keys whose picture is shown at the end
    };
    const Case cases[] = {
        {R + R + "5", true, "", true, R + R + "5"},
        {R + R + "5", true, U, false, "44" + U},
        {R + R + "9", false, "", true, R + R},
        {R + "1" + "9", false, "", true, R},
        {R + R + "9", true, "", false, "44"},  // the opening replaced the start: nothing lost
        {"", false, "", false, ""},
    };
    for (const Case& c : cases) {
        Canvas canvas(1);
        OpeningScreen screen(canvas, glyphs);
        Demonstration demonstration(screen);
        FigureOpener opener(demonstration, [&screen](std::string keys) { screen.replay(keys); });
        screen.afterReplay([&opener] { opener.replayed(); });
        for (const char key : c.before) {
            screen.steps.push_back({std::string(1, key), {}});
        }
        if (c.open) {
            screen.steps.push_back({{}, [&opener] { opener.open("44"); }});
        }
        for (const char key : c.between) {
            screen.steps.push_back({std::string(1, key), {}});
        }
        bool undone = false;
        screen.steps.push_back({{}, [&] { undone = opener.undo(); }});
        demonstration.run();
        const std::string what =
            figureCodeOf(c.before) + (c.open ? " opened 1W2" : "") + " " + figureCodeOf(c.between);
        EXPECT_EQ(undone, c.undone) << what;
        const Canvas expected = pressedPicture(c.shows, glyphs);
        EXPECT_TRUE(canvas.graphics() == expected.graphics()) << what;
        EXPECT_TRUE(canvas.text() == expected.text()) << what;
        EXPECT_EQ(demonstration.figure().code(), figureCodeOf(c.shows)) << what;
    }
}

}  // namespace
