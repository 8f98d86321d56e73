// SPDX-License-Identifier: MIT
#include "demonstration.h"

#include <gtest/gtest.h>

#include <deque>

#include "demo_run.h"
#include "test_screens.h"

namespace {

const std::string kPrompt = "終了しますか。（Ｙ＝１，はじめに＝９）";
const std::string kHint = "線分ＰＱと線分Ｐ’Ｑ’について言えそうなことは何でしょう。";

// The names of the operations, each with its colour where it has one.
std::vector<std::string> shape(const std::vector<ScreenOp>& ops) {
    std::vector<std::string> out;
    for (const auto& op : ops) {
        std::string s = op.name;
        if (op.name == "line" || op.name == "lineTo" || op.name == "circle" ||
            op.name == "symbol" || op.name == "fillBox") {
            s += ' ';
            // Relies on the colour being the last argument of these five operations and an int;
            // std::get throws if it holds another type.
            s += std::to_string(std::get<int>(op.arguments.back()));
        }
        out.push_back(s);
    }
    return out;
}

std::vector<std::string> concat(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> out;
    for (const auto& p : parts) {
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

// The shape of one pass over the figure: c15 colours the circles, the auxiliary lines and the
// labels, c9 the secants. An erase pass is the same list with both colours 0. With circles, two
// secants and no auxiliary lines it has 2 + 4 + 6 = 12 operations, without the circles 10; the
// tests below count on these lengths.
std::vector<std::string> pass(int c15, int c9, bool circles, int secants = 2, bool aux = false) {
    std::vector<std::string> out;
    const std::string big = std::to_string(c15), blue = std::to_string(c9);
    if (circles) {
        out.insert(out.end(), {"circle " + big, "circle " + big});
    }
    for (int i = 0; i < secants; ++i) {
        out.insert(out.end(), {"line " + blue, "lineTo " + blue});
    }
    if (aux) {
        out.insert(out.end(), {"line " + big, "line " + big, "line " + big});
    }
    out.insert(out.end(), 6, "symbol " + big);
    return out;
}

const std::vector<std::string> kStartUp =
    concat({{"clearScreen", "setWindow", "locate", "print", "locate", "print", "locate", "print"},
            pass(15, 9, true)});

// An op with its colour argument replaced, to compare an erase pass with
// the draw pass it erases.
ScreenOp recoloured(ScreenOp op, int colour) {
    // The operation came by value, so the recorded one keeps its own colour.
    op.arguments.back() = colour;
    return op;
}

TEST(Demonstration, StartUpPrintsTheInstructionsAndDrawsTheFigure) {
    DemoRun run("");
    ASSERT_EQ(run.steps.size(), 1u);
    const auto& ops = run.last().ops;
    EXPECT_EQ(shape(ops), kStartUp);
    EXPECT_EQ(ops[1], (ScreenOp{"setWindow", {0.0f, 0.0f, 640.0f, 430.0f}}));
    EXPECT_EQ(ops[2], (ScreenOp{"locate", {6, 0}}));
    EXPECT_EQ(
        ops[3],
        (ScreenOp{"print",
                  {std::string("２つの円が交わり、その交点Ａ，Ｂを通る直線があります。"), true}}));
    EXPECT_EQ(ops[7],
              (ScreenOp{"print",
                        {std::string("　　　   　　（終了＝１、最初へ＝９、助言＝３、補助線＝５）"),
                         true}}));
    // The six labels end the draw pass, so they are taken from the back, whatever comes before
    // them.
    const auto labels = std::vector<ScreenOp>(ops.end() - 6, ops.end());
    const char* texts[] = {"Ａ", "Ｂ", "Ｐ’", "Ｐ", "Ｑ’", "Ｑ"};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(std::get<std::string>(labels[i].arguments[2]), texts[i]);
    }
    const FigureState& s = run.last().state;
    EXPECT_EQ(labels[0], (ScreenOp{"symbol", {s.XX - 8, s.Y1 - 22, std::string("Ａ"), 15}}));
    EXPECT_EQ(run.last().mode, DemoMode::loop);
}

TEST(Demonstration, AKeyErasesTheOldFigureThenDrawsTheNew) {
    DemoRun run("x6");
    ASSERT_EQ(run.steps.size(), 3u);
    EXPECT_EQ(shape(run.steps[1].ops), concat({pass(0, 0, true), pass(15, 9, true)}));
    // The erase pass repeats the last draw pass in colour 0.
    const auto& drawn = run.steps[0].ops;
    const auto& next = run.steps[1].ops;
    // The start-up records 8 operations for the instructions and 12 for the figure, so the
    // comparison begins at index 20 - 12 = 8. The key x moves nothing, which leaves the colour as
    // the only difference between the passes.
    const std::size_t passLength = 12;
    for (std::size_t i = 0; i < passLength; ++i) {
        EXPECT_EQ(next[i], recoloured(drawn[drawn.size() - passLength + i], 0)) << i;
    }
    // Key 6 moved circle B; its erase pass still draws the old one.
    EXPECT_EQ(run.steps[2].ops[1], (ScreenOp{"circle", {400.0f, 220.0f, 120.0f, 0}}));
    // Indices 0 to 11 are the erase pass, so 13 is the second circle of the draw pass, as 1 is
    // that of the erase pass. One press of 6 takes its centre from 400 to 405.
    EXPECT_EQ(run.steps[2].ops[13], (ScreenOp{"circle", {405.0f, 220.0f, 120.0f, 15}}));
}

TEST(Demonstration, AnArrowKeyLeavesTheCirclesInTheErasePass) {
    for (const auto key : {kRight, kLeft, kUp, kDown}) {
        DemoRun run(key);
        // The erase pass has only the secants and labels, yet the draw pass has the circles again,
        // which mends what erasing took out of them.
        EXPECT_EQ(shape(run.last().ops), concat({pass(0, 0, false), pass(15, 9, true)}));
    }
}

TEST(Demonstration, NearAPKeepsItsPlaceWhilePPrimeMovesOn) {
    // P' reaches within 12 units of A on both axes at -125 degrees.
    DemoRun run(repeated(kLeft, 18));
    // P' starts at -40 degrees and each left key turns it by -5, so 16 of them give -40 - 80 =
    // -120. Steps 17 and 18 are then at -125 and -130, where P must stay as it was.
    const auto& before = run.steps[16].state;  // P' at -120 degrees
    ASSERT_EQ(before.PP1, -120);
    for (const int step : {17, 18}) {
        const auto& s = run.steps[step].state;
        EXPECT_EQ(s.KAKUDOA, before.KAKUDOA) << step;
        EXPECT_EQ(s.PAX, before.PAX);
        EXPECT_NE(s.PBX, run.steps[step - 1].state.PBX);
        // The secant still runs from the kept P through A to the new P'.
        const auto& ops = run.steps[step].ops;
        // After an arrow key the erase pass has 10 operations without the circles. The draw pass
        // begins at index 10 with its two circles, so the first secant is at 12 and 13.
        const std::size_t drawPass = 10;
        EXPECT_EQ(ops[drawPass + 2], (ScreenOp{"line", {s.PAX, s.PGAY, s.XX, s.Y1, 9}}));
        EXPECT_EQ(ops[drawPass + 3], (ScreenOp{"lineTo", {s.PBX, s.PGY, 9}}));
    }
}

TEST(Demonstration, TouchingCirclesBypassTheGuard) {
    const std::string touching = repeated("2", 10) + repeated("6", 4);
    // From -40 degrees, 44 right keys of 5 degrees each turn P' to 180, so the last two steps are
    // those at 175 and 180.
    DemoRun run(touching + repeated(std::string(kRight), 44));
    const auto& s = run.last().state;
    EXPECT_EQ(s.BX, 420);
    EXPECT_EQ(s.BH, 70);
    EXPECT_EQ(s.XX, 350);
    EXPECT_EQ(s.YYYY, 0);
    EXPECT_EQ(s.Y1, 220);
    EXPECT_EQ(s.Y2, 220);
    // At 175 and 180 degrees P' sits within 12 units of A; P is worked out
    // anew all the same.
    const auto& at175 = run.steps[run.steps.size() - 2].state;
    ASSERT_EQ(at175.PP1, 175);
    ASSERT_EQ(s.PP1, 180);
    EXPECT_NE(at175.KAKUDOA, s.KAKUDOA);
    EXPECT_EQ(s.KAKUDOA, 180);
}

TEST(Demonstration, ALevelSecantIsNotDrawnAndPTakesPPrimesX) {
    // Touching circles, P' at 0 degrees: the line P'A is exactly level.
    DemoRun run(repeated("2", 10) + repeated("6", 4) + repeated(std::string(kRight), 8));
    const auto& s = run.last().state;
    ASSERT_EQ(s.PP1, 0);
    EXPECT_EQ(s.PAX, s.PBX);
    // Eight right keys bring P' from -40 to 0 degrees. The erase pass still has both secants,
    // since it repeats the figure before the key; only the draw pass leaves one out.
    EXPECT_EQ(shape(run.last().ops), concat({pass(0, 0, false, 2), pass(15, 9, true, 1)}));
}

TEST(Demonstration, KeysTypedDuringThePassesAreDiscarded) {
    // Three arrows arrive at once: the first moves P', the rest are lost.
    class BurstScreen : public NullScreen {
    public:
        std::string inkey() override {
            if (keys_.empty()) {
                ++emptyPolls_;
                return {};
            }
            std::string key = keys_.front();
            keys_.pop_front();
            return key;
        }
        // None of the keys quits, so the run is ended from here, once two polls have found the
        // queue empty.
        bool pumpEvents() override { return emptyPolls_ < 2; }

    private:
        std::deque<std::string> keys_{"\x1c", "\x1c", "\x1c"};
        int emptyPolls_ = 0;
    } screen;
    Demonstration demo(screen);
    demo.run();
    // One right key takes P' from -40 to -35; had all three counted, it would be at -25.
    EXPECT_EQ(demo.state().PP1, -35);
}

// The menu keys and what follows them, step by step.
struct MenuCase {
    // One byte for each key; steps[i] and modes[i] belong to keys[i]. The loop below runs over
    // steps and indexes modes with it, so the two must be equally long.
    std::string keys;
    std::vector<std::vector<std::string>> steps;  // op shapes of each key
    std::vector<DemoMode> modes;
};

TEST(MenuCommands, EachKeyAndItsFollowUp) {
    const auto quitPrompt = std::vector<std::string>{"locate", "print"};
    const auto plainKey = concat({pass(0, 0, true), pass(15, 9, true)});
    // At the quit prompt, keys other than 1 and 9 draw nothing and leave the prompt waiting. The
    // first 5 has the auxiliary lines in its erase pass too, though none were drawn yet; the
    // second clears with a box and goes back to plain passes. The hint is drawn anew at each 3,
    // before the erase pass.
    const MenuCase cases[] = {
        {"19", {quitPrompt, kStartUp}, {DemoMode::prompt, DemoMode::loop}},
        {"1x" + std::string(kRight) + "1",
         {quitPrompt, {}, {}, {"end"}},
         {DemoMode::prompt, DemoMode::prompt, DemoMode::prompt, DemoMode::ended}},
        {"9", {kStartUp}, {DemoMode::loop}},
        {"55",
         {concat({pass(0, 0, true, 2, true), pass(15, 9, true, 2, true)}),
          concat({{"fillBox 0"}, plainKey})},
         {DemoMode::loop, DemoMode::loop}},
        {"33",
         {concat({{"symbol 11"}, plainKey}), concat({{"symbol 11"}, plainKey})},
         {DemoMode::loop, DemoMode::loop}},
    };
    for (const MenuCase& c : cases) {
        DemoRun run(c.keys);
        ASSERT_EQ(run.steps.size(), c.keys.size() + 1) << c.keys;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            // Step 0 is the start, so the key at index i is found in step i + 1.
            EXPECT_EQ(shape(run.steps[i + 1].ops), c.steps[i]) << c.keys << " key " << i;
            EXPECT_EQ(run.steps[i + 1].mode, c.modes[i]) << c.keys << " key " << i;
        }
    }
}

TEST(MenuCommands, TextsAndPlaces) {
    // Step 1 shows the hint, step 2 turns the auxiliary lines on, step 3 turns them off again and
    // step 4 asks whether to quit.
    DemoRun run("3551");
    EXPECT_EQ(run.steps[1].ops[0], (ScreenOp{"symbol", {50.0f, 380.0f, kHint, 11}}));
    EXPECT_EQ(run.steps[2].state.CEK, 1);
    EXPECT_EQ(run.steps[3].ops[0], (ScreenOp{"fillBox", {0.0f, 50.0f, 640.0f, 400.0f, 0}}));
    EXPECT_EQ(run.steps[3].state.CEK, 0);
    EXPECT_EQ(run.steps[4].ops,
              (std::vector<ScreenOp>{{"locate", {0, 23}}, {"print", {kPrompt, false}}}));
}

TEST(MenuCommands, QuitEndsTheProgram) {
    DemoRun run("11" + repeated("6", 3));
    EXPECT_TRUE(run.scripted.ended());
    EXPECT_EQ(run.last().mode, DemoMode::ended);
    EXPECT_EQ(run.last().state.P_key, "1");
    // The second 1 ends the program, so the three keys after it are still in the queue, unread.
    EXPECT_EQ(run.scripted.remainingKeys().size(), 3u);
}

TEST(MenuCommands, TheHintTwiceLooksLikeOnce) {
    DemoRun once("3", 2), twice("33", 2);
    // This compares pixels, not operations: the second 3 also adds an erase and a draw pass, and
    // these must leave no trace either.
    EXPECT_EQ(once.canvas.graphics(), twice.canvas.graphics());
}

// The journeys start over from the quit prompt as well as from the running figure, with the
// auxiliary lines on and the circles changed. Both planes are compared, as a prompt left standing
// would show only in the text.
TEST(MenuCommands, StartingOverGivesTheFirstScreen) {
    DemoRun first("", 1.5);
    const std::string journeys[] = {
        "53" + std::string(kLeft) + "24" + "1x9",
        repeated("2", 12) + repeated("6", 8) + "5" + repeated(std::string(kDown), 9) + "9",
        "8883" + repeated(std::string(kLeft), 20) + "5" + "1" + "9",
    };
    for (const auto& keys : journeys) {
        DemoRun run(keys, 1.5);
        EXPECT_EQ(run.canvas.graphics(), first.canvas.graphics()) << keys;
        EXPECT_EQ(run.canvas.text(), first.canvas.text()) << keys;
        EXPECT_EQ(run.last().state.CEK, 0);
        EXPECT_EQ(run.last().mode, DemoMode::loop);
    }
}

}  // namespace
