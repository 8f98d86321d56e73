// SPDX-License-Identifier: MIT
// Long random key sequences through the whole demonstration, without a
// window, mixed with a pointer's presses, moves and releases: after every
// key, typed or handed out by a gesture, the figure keeps within its
// limits, a start-over gives back the very first start screen, and nothing
// of an earlier figure is left behind on the screen. A gesture hands out
// keys only from what it took hold of, does not shake while the pointer
// holds still, and comes to rest.
//
// The glyphs are the pinned font's, not blank ones: the labels are erased
// by drawing their glyphs again in colour 0, and the quit prompt goes to
// the text plane, so with blank glyphs neither a label left behind nor a
// prompt that outlived a start-over could show.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <iterator>
#include <numbers>
#include <optional>
#include <random>
#include <span>
#include <sstream>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "canvas.h"
#include "demo_run.h"
#include "demonstration.h"
#include "figure_code.h"
#include "figure_pass.h"
#include "freetype_glyphs.h"
#include "menu_commands.h"
#include "movement_rules.h"
#include "pointer_choice.h"
#include "pointer_gestures.h"
#include "recording_screen.h"
#include "redrawing_screen.h"
#include "scripted_screen.h"
#include "test_screens.h"
#include "utf8.h"

namespace {

// The device pixels the hint's text may cover: from its first glyph's
// top-left corner across every glyph, 16 units high.
struct Band {
    int left, top, right, bottom;  // right and bottom exclusive
    bool contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

Band hintBand(double scale) {
    NullScreen null;
    RecordingScreen recorder(null);
    ShowHint(recorder);
    const std::vector<ScreenOp> ops = recorder.takeOps();
    EXPECT_EQ(ops.size(), 1u);
    EXPECT_EQ(ops.at(0).name, "symbol");
    const float x = std::get<float>(ops.at(0).arguments.at(0));
    const float y = std::get<float>(ops.at(0).arguments.at(1));
    double width = 0;
    for (const char32_t c : decodeUtf8(std::get<std::string>(ops.at(0).arguments.at(2)))) {
        width += c < 0x80 ? 8 : 16;
    }
    return {static_cast<int>(std::floor(x * scale)), static_cast<int>(std::floor(y * scale)),
            static_cast<int>(std::ceil((x + width) * scale)),
            static_cast<int>(std::ceil((y + 16) * scale))};
}

// The figure of a state drawn afresh on a cleared canvas, for comparison
// with what the key loop left on the screen.
class FreshDraw {
public:
    FreshDraw(double scale, GlyphSource& glyphs)
        : canvas_(scale), screen_(canvas_, glyphs), band_(hintBand(scale)) {
        screen_.setWindow(0, 0, 640, 430);
    }

    // The first pixel of `shown` that differs from a fresh draw of `state`
    // (a copy: the draw pass writes to the state it is given), leaving out
    // the hint's band while the hint may be on the screen.
    std::optional<std::string> firstGhost(const Plane& shown, const FigureState& state,
                                          bool hintShown) {
        FigureState copy = state;
        copy.Z = 1;
        screen_.clearScreen();
        FigurePass(copy, screen_);
        const Plane& fresh = canvas_.graphics();
        const auto row = [](const Plane& plane, int y) {
            return plane.pixels().begin() + static_cast<std::ptrdiff_t>(y) * plane.width();
        };
        for (int y = 0; y < fresh.height(); ++y) {
            // Whole rows compare at memcmp speed; only a row that differs is
            // looked at pixel by pixel.
            if (std::equal(row(shown, y), row(shown, y) + shown.width(), row(fresh, y))) {
                continue;
            }
            for (int x = 0; x < fresh.width(); ++x) {
                if (shown.at(x, y) != fresh.at(x, y) && !(hintShown && band_.contains(x, y))) {
                    std::ostringstream out;
                    out << "pixel (" << x << ", " << y << ") is " << int{shown.at(x, y)}
                        << ", a fresh draw has " << int{fresh.at(x, y)};
                    return out.str();
                }
            }
        }
        return std::nullopt;
    }

private:
    Canvas canvas_;
    ScriptedScreen screen_;
    Band band_;
};

// Keys as the fuzzing draws them: any byte value, the keys that do
// something far more often than chance would give them, now and then a
// move pressed many times over (to drive circle B into its limits), and a
// start-over or a quit every sixty keys or so (the fuzzer answers the quit
// prompt with 9, so that the run goes on).
class KeyDraw {
public:
    explicit KeyDraw(std::uint64_t seed) : random_(seed) {}

    char next() {
        if (repeats_ > 0) {
            --repeats_;
            return repeated_;
        }
        static constexpr char kMoves[] = {
            key_code::right, key_code::left, key_code::up, key_code::down, '2', '4', '6', '8'};
        static constexpr char kMenu[] = {'3', '5'};
        static constexpr char kLeave[] = {'1', '9'};
        const auto pick = [this](const auto& keys) {
            std::uniform_int_distribution<std::size_t> index(0, std::size(keys) - 1);
            return keys[index(random_)];
        };
        const int kind = std::uniform_int_distribution<int>(0, 63)(random_);
        char key;
        if (kind < 4) {
            repeated_ = pick(kMoves);
            repeats_ = std::uniform_int_distribution<int>(1, 60)(random_);
            key = repeated_;
        } else if (kind < 5) {
            key = pick(kLeave);
        } else if (kind < 8) {
            key = pick(kMenu);
        } else if (kind < 32) {
            key = pick(kMoves);
        } else {
            key = static_cast<char>(std::uniform_int_distribution<int>(0, 255)(random_));
        }
        return key;
    }

private:
    std::mt19937_64 random_;
    char repeated_ = 0;
    int repeats_ = 0;
};

// A host that replays as the desktop's and the page's do
// (RedrawingScreen::replay), with no other keys: the program ends once the
// replay is over.
class ReplayingScreen : public RedrawingScreen {
public:
    using RedrawingScreen::RedrawingScreen;

    std::string inkey() override {
        if (!std::exchange(afterEmptyPoll_, true)) {
            return {};
        }
        std::string key = takeReplayed();
        afterEmptyPoll_ = key.empty();
        done_ = key.empty();
        return key;
    }
    void end() override {}
    bool pumpEvents() override { return !done_; }

private:
    bool afterEmptyPoll_ = false;
    bool done_ = false;
};

// A pointer's actions as the fuzzing draws them: presses mostly on or
// near what can be taken hold of (P', Q', circle B's outline and inside,
// the words of the commands), else anywhere, off the screen too; moves
// near those places, far away or by a hair (a tap's wobble); now and then
// a release or a cancel.
class PointerDraw {
public:
    explicit PointerDraw(std::uint64_t seed) : random_(seed) {}

    PointerAction next(const FigureState& s, DemoMode mode, bool held) {
        const int kind = uniform(0, 19);
        const bool justPressed = std::exchange(justPressed_, false);
        if (!held) {
            place(s, mode);
            justPressed_ = kind < 17;
            return {justPressed_ ? PointerAction::Kind::press : PointerAction::Kind::move, x_, y_};
        }
        if (kind < 2 || (justPressed && kind < 8)) {  // often a tap
            return {PointerAction::Kind::release, x_, y_};
        }
        if (kind < 3) {
            return {PointerAction::Kind::cancel};
        }
        if (kind < 6) {
            x_ += real(-3, 3);
            y_ += real(-3, 3);
        } else {
            place(s, mode);
        }
        return {PointerAction::Kind::move, x_, y_};
    }

private:
    // Puts the pointer near something that can be taken hold of, or anywhere.
    void place(const FigureState& s, DemoMode mode) {
        const std::span<const WordArea> words = wordAreas(mode);
        const double turn = real(-180, 180) * std::numbers::pi / 180;
        switch (uniform(0, 6)) {
            case 0:
                x_ = s.PBX + real(-20, 20);
                y_ = s.PBY + real(-20, 20);
                break;
            case 1:
                x_ = s.QBX + real(-20, 20);
                y_ = s.QBY + real(-20, 20);
                break;
            case 2:
            case 3: {
                const double r = uniform(0, 1) ? s.BH + real(-10, 10) : real(0, s.BH);
                x_ = s.BX + r * std::cos(turn);
                y_ = s.BY + r * std::sin(turn);
                break;
            }
            case 4:
            case 5:
                if (!words.empty()) {
                    const WordArea& w = words[uniform(0, static_cast<int>(words.size()) - 1)];
                    x_ = (w.left + w.right) / 2 + real(-6, 6);
                    y_ = (w.top + w.bottom) / 2 + real(-6, 6);
                    break;
                }
                [[fallthrough]];
            default:
                x_ = real(-50, 690);
                y_ = real(-50, 480);
                break;
        }
    }

    int uniform(int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random_);
    }
    double real(double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(random_);
    }

    std::mt19937_64 random_;
    double x_ = 0, y_ = 0;
    bool justPressed_ = false;
};

struct FuzzRun {
    double scale;
    std::uint64_t seed;
    long keys;
    long ghostEvery = 1;  // compare with a fresh draw after every n-th key
};

std::ostream& operator<<(std::ostream& out, const FuzzRun& run) {
    return out << "scale " << run.scale << ", seed " << run.seed << ", " << run.keys << " keys";
}

class KeyFuzzer {
public:
    KeyFuzzer(const FuzzRun& run, GlyphSource& glyphs)
        : run_(run),
          glyphs_(glyphs),
          canvas_(run.scale),
          screen_(canvas_, glyphs),
          demonstration_(screen_),
          gestures_(demonstration_),
          fresh_(run.scale, glyphs),
          draw_(run.seed),
          pointerDraw_(~run.seed),
          turns_(run.seed + 1),
          startGraphics_(canvas_.graphics()),
          startText_(canvas_.text()),
          beforeStartOver_{canvas_.graphics(), canvas_.text(), DemoMode::loop, {}} {
        gestures_.setPixelsPerUnit(run.scale);  // as a window at the run's scale
    }

    // Presses the keys one by one, each once the previous one is handled,
    // and a last 9; stops at the first fault. A third of what it draws is
    // the pointer's doing, and a gesture's keys go first while it has one.
    void run() {
        screen_.onIdle([this] { afterKey(); });
        demonstration_.run();
        if (::testing::Test::HasFailure()) {
            return;
        }
        EXPECT_EQ(pressed_, run_.keys + 1) << run_;
        // The fuzzing's own reach: gestures handed out a good share of the
        // keys, and in a long run every kind of gesture did.
        long fromGestures = 0;
        for (const long n : fromGestures_) {
            fromGestures += n;
        }
        EXPECT_GE(fromGestures, run_.keys / 10) << run_;
        for (int hold = 1; run_.keys >= 1000 && hold < 6; ++hold) {
            EXPECT_GT(fromGestures_[hold], 0) << "no keys from hold " << hold << ", " << run_;
        }
    }

private:
    void afterKey() {
        if (!started_) {
            started_ = true;
            startGraphics_ = canvas_.graphics();
            startText_ = canvas_.text();
        } else {
            check();
        }
        if (::testing::Test::HasFailure() || pressed_ > run_.keys) {
            return;
        }
        lastKey_ = pressed_ == run_.keys ? '9' : nextKey();
        if (lastKey_ == '9') {
            beforeStartOver_ = {canvas_.graphics(), canvas_.text(), demonstration_.mode(),
                                demonstration_.figure().code()};
        }
        recent_.push_back(lastKey_);
        if (recent_.size() > 24) {
            recent_.pop_front();
        }
        ++pressed_;
        screen_.pressKeys({std::string(1, lastKey_)});
    }

    char nextKey() {
        for (int actions = 0;; ++actions) {
            if (const std::string key = gestures_.takeKey(); !key.empty()) {
                checkGestureKey(key.at(0));
                return key.at(0);
            }
            const FigureState& s = demonstration_.state();
            const DemoMode mode = demonstration_.mode();
            if (mode == DemoMode::prompt) {
                if (pointerTurn(1)) {
                    return '9';
                }
                // はじめに＝９, tapped.
                const WordArea& nine = wordAreas(mode).back();
                const double x = (nine.left + nine.right) / 2, y = (nine.top + nine.bottom) / 2;
                act({PointerAction::Kind::cancel});
                act({PointerAction::Kind::press, x, y});
                act({PointerAction::Kind::release, x, y});
                continue;
            }
            if (actions < 50 && pointerTurn(2)) {
                act(pointerDraw_.next(s, mode, held_));
                continue;
            }
            return draw_.next();
        }
    }

    // One chance in `odds` + 1.
    bool pointerTurn(int odds) { return std::uniform_int_distribution<int>(0, odds)(turns_) == 0; }

    void act(const PointerAction& action) {
        if (action.kind == PointerAction::Kind::press) {
            held_ = true;
            hit_ = hitTest(demonstration_.state(), demonstration_.mode(), action.x, action.y,
                           run_.scale);
        } else if (action.kind != PointerAction::Kind::move) {
            held_ = false;
        }
        deliver(action, gestures_);
        steps_ = reversals_ = 0;
        lastGestureKey_ = 0;
        static constexpr const char* kNames[] = {"press", "move", "release", "cancel"};
        std::ostringstream text;
        text << kNames[static_cast<int>(action.kind)] << ' ' << std::lround(action.x) << ','
             << std::lround(action.y);
        actions_.push_back(text.str());
        if (actions_.size() > 8) {
            actions_.pop_front();
        }
    }

    // A key a gesture hands out: one that what the press took hold of moves
    // by (or the word's own); while the pointer holds still, turning back
    // once at most (a step of circle B's outline may overshoot when rule 11
    // pushes the circle at the same time, and the next step comes back),
    // and at most as many keys in a row as the longest way there is (circle
    // B's centre from one limit to the other).
    void checkGestureKey(char key) {
        std::string allowed;
        switch (hit_.hold) {
            case Hold::pPrime:
                allowed = {key_code::right, key_code::left};
                break;
            case Hold::qPrime:
                allowed = {key_code::down, key_code::up};
                break;
            case Hold::outline:
                allowed = "82";
                break;
            case Hold::inside:
                allowed = "64";
                break;
            case Hold::word:
                allowed = {hit_.key};
                break;
            case Hold::nothing:
                break;
        }
        EXPECT_NE(allowed.find(key), std::string::npos)
            << "a gesture handed out " << int{key} << " after a press on hold "
            << static_cast<int>(hit_.hold) << ", " << where();
        if (lastGestureKey_ != 0 && key != lastGestureKey_) {
            EXPECT_LE(++reversals_, 1) << "the gesture shakes, " << where();
        }
        lastGestureKey_ = key;
        ++fromGestures_[static_cast<int>(hit_.hold)];
        EXPECT_LE(++steps_, 60) << "the gesture does not come to rest, " << where();
    }

    void check() {
        const FigureState& s = demonstration_.state();
        if (lastKey_ == '3') {
            hintShown_ = true;
        } else if (lastKey_ == '9' || (lastKey_ == '5' && s.CEK == 0)) {
            hintShown_ = false;  // the screen was cleared, or the drawing area filled
        }
        EXPECT_NE(demonstration_.mode(), DemoMode::ended) << where();
        EXPECT_GE(s.BH, 70) << where();
        EXPECT_LE(s.BH, 150) << where();
        EXPECT_GE(double{s.BX} + s.BH, 390) << where();
        EXPECT_LE(double{s.BX} - s.BH, 350) << where();
        for (const NumericField& field : kNumericFields) {
            EXPECT_TRUE(std::isfinite(s.*field.member))
                << field.name << " = " << s.*field.member << ", " << where();
        }
        if (lastKey_ == '9') {
            checkLostFigure();
            EXPECT_EQ(demonstration_.mode(), DemoMode::loop) << where();
            EXPECT_TRUE(canvas_.graphics() == startGraphics_)
                << "graphics differ from the first start screen, " << where();
            EXPECT_TRUE(canvas_.text() == startText_)
                << "text differs from the first start screen, " << where();
        } else if (pressed_ % run_.ghostEvery == 0) {
            if (const auto ghost = fresh_.firstGhost(canvas_.graphics(), s, hintShown_)) {
                ADD_FAILURE() << *ghost << ", " << where();
            }
        }
    }

    // The figure a start-over threw away comes back from its code, replayed
    // key by key and replayed quietly: the very picture (less the quit
    // prompt, which is no part of the figure).
    void checkLostFigure() {
        const Before& before = beforeStartOver_;
        const std::string& code = demonstration_.lostFigure().code();
        EXPECT_EQ(code, before.code) << where();
        const DecodedFigure figure = decodeFigureCode(code);
        ASSERT_EQ(figure.error, "") << where();
        GlyphSource& glyphs = glyphs_;
        Canvas pressed(run_.scale);
        ScriptedScreen scripted(pressed, glyphs);
        const std::vector<std::string> keys = keysOfBytes(figure.keys);
        scripted.pressKeys({keys.begin(), keys.end()});
        Demonstration(scripted).run();
        Canvas quiet(run_.scale);
        ReplayingScreen replaying(quiet, glyphs);
        replaying.replay(figure.keys);
        Demonstration(replaying).run();
        for (const Canvas* replayed : {&pressed, &quiet}) {
            EXPECT_TRUE(replayed->graphics() == before.graphics)
                << (replayed == &quiet ? "quietly " : "") << "replayed " << code
                << ", the graphics differ, " << where();
            if (before.mode == DemoMode::loop) {
                EXPECT_TRUE(replayed->text() == before.text)
                    << (replayed == &quiet ? "quietly " : "") << "replayed " << code
                    << ", the text differs, " << where();
            }
        }
    }

    static std::vector<std::string> keysOfBytes(const std::string& bytes) {
        std::vector<std::string> keys;
        for (const char c : bytes) {
            keys.emplace_back(1, c);
        }
        return keys;
    }

    std::string where() const {
        std::ostringstream out;
        out << "after key " << pressed_ << " of " << run_ << "; the last keys:";
        for (const char key : recent_) {
            out << ' ' << int{static_cast<unsigned char>(key)};
        }
        out << "; the pointer's last actions:";
        for (const std::string& action : actions_) {
            out << ' ' << action;
        }
        return out.str();
    }

    FuzzRun run_;
    GlyphSource& glyphs_;
    Canvas canvas_;
    ScriptedScreen screen_;
    Demonstration demonstration_;
    PointerGestures gestures_;
    FreshDraw fresh_;
    KeyDraw draw_;
    PointerDraw pointerDraw_;
    std::mt19937_64 turns_;
    bool held_ = false;
    PointerHit hit_;           // what the last press took hold of
    char lastGestureKey_ = 0;  // since the pointer's last action
    int steps_ = 0;            // the gesture's keys since then
    int reversals_ = 0;        // and the times they turned back
    std::deque<std::string> actions_;
    // Keys handed out by gestures, by what the press took hold of.
    std::array<long, 6> fromGestures_{};
    Plane startGraphics_;
    Plane startText_;
    struct Before {
        Plane graphics, text;
        DemoMode mode;
        std::string code;
    } beforeStartOver_;
    bool started_ = false;
    long pressed_ = 0;
    char lastKey_ = 0;
    bool hintShown_ = false;
    std::deque<char> recent_;
};

void fuzz(const FuzzRun& run) {
    FreeTypeGlyphs glyphs(TWOCIRCLES_TEST_FONT, run.scale);
    KeyFuzzer(run, glyphs).run();
}

class KeyFuzz : public ::testing::TestWithParam<FuzzRun> {};

TEST_P(KeyFuzz, FigureKeepsItsLimitsAndLeavesNothingBehind) {
    fuzz(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Short, KeyFuzz,
                         ::testing::Values(FuzzRun{1.0, 1, 3000}, FuzzRun{1.0, 2, 3000},
                                           FuzzRun{1.5, 3, 400}, FuzzRun{2.0, 4, 400}),
                         [](const ::testing::TestParamInfo<FuzzRun>& info) {
                             std::string scale = (std::ostringstream() << info.param.scale).str();
                             std::replace(scale.begin(), scale.end(), '.', 'p');
                             return "scale" + scale + "_seed" + std::to_string(info.param.seed);
                         });

// A number from the environment, or the fallback when the variable is unset.
template <typename Number>
Number fromEnvironment(const char* name, Number fallback) {
    const char* text = std::getenv(name);
    if (text == nullptr) {
        return fallback;
    }
    std::istringstream in(text);
    Number value{};
    if (!(in >> value) || !in.eof() || !(value > 0)) {
        ADD_FAILURE() << name << "='" << text << "' is not a positive number";
        return fallback;
    }
    return value;
}

// The long run, only on demand: TWOCIRCLES_FUZZ_KEYS=10000000, with
// TWOCIRCLES_FUZZ_SCALE, TWOCIRCLES_FUZZ_SEED and TWOCIRCLES_FUZZ_GHOST_EVERY
// (the fresh-draw comparison after every n-th key only; the limits are
// checked after every key) when wanted.
TEST(KeyFuzzLong, OnDemand) {
    const long keys = fromEnvironment<long>("TWOCIRCLES_FUZZ_KEYS", 0);
    if (keys == 0) {
        GTEST_SKIP() << "set TWOCIRCLES_FUZZ_KEYS to run";
    }
    fuzz({fromEnvironment("TWOCIRCLES_FUZZ_SCALE", 1.0),
          fromEnvironment<std::uint64_t>("TWOCIRCLES_FUZZ_SEED", 1), keys,
          fromEnvironment<long>("TWOCIRCLES_FUZZ_GHOST_EVERY", 1)});
}

// Keys replayed quietly, drawn once from the redraw log, give the picture
// the keys give pressed one by one, at the scales of real windows.
TEST(QuietReplay, GivesThePictureOfTheKeysPressed) {
    const std::string right(1, key_code::right), up(1, key_code::up);
    const std::string cases[] = {
        repeated(right, 10) + repeated("4", 8), repeated(up, 30) + "53" + "2222",
        repeated(right, 40) + "5" + repeated("6", 9) + "3" + repeated("8", 7)};
    for (const double scale : {1.0, 1.7859375, 1.953125, 2.2326}) {
        FreeTypeGlyphs glyphs(TWOCIRCLES_TEST_FONT, scale);
        for (const std::string& keys : cases) {
            Canvas pressed(scale);
            ScriptedScreen scripted(pressed, glyphs);
            std::deque<std::string> list;
            for (const char c : keys) {
                list.emplace_back(1, c);
            }
            scripted.pressKeys(list);
            Demonstration(scripted).run();
            Canvas quiet(scale);
            ReplayingScreen replaying(quiet, glyphs);
            replaying.replay(keys);
            Demonstration(replaying).run();
            EXPECT_TRUE(quiet.graphics() == pressed.graphics())
                << scale << ": " << figureCodeOf(keys);
            EXPECT_TRUE(quiet.text() == pressed.text()) << scale << ": " << figureCodeOf(keys);
        }
    }
}

// The fuzzing's own checks see a stray pixel anywhere, and overlook one
// only in the hint's band and only while the hint may be shown.
TEST(KeyFuzzChecks, SeeAStrayPixelExceptUnderTheHint) {
    for (const double scale : {1.0, 1.5}) {
        FreeTypeGlyphs glyphs(TWOCIRCLES_TEST_FONT, scale);
        Canvas canvas(scale);
        ScriptedScreen screen(canvas, glyphs);
        FigureState state;
        setStartingFigure(state);
        state.Z = 1;
        FigurePass(state, screen);
        FreshDraw fresh(scale, glyphs);
        EXPECT_FALSE(fresh.firstGhost(canvas.graphics(), state, false)) << scale;

        const Band band = hintBand(scale);
        for (const auto& [x, y] :
             {std::pair{band.left, band.top}, std::pair{band.right - 1, band.bottom - 1}}) {
            Plane plane = canvas.graphics();
            plane.set(x, y, 11);
            EXPECT_FALSE(fresh.firstGhost(plane, state, true)) << scale;
            EXPECT_TRUE(fresh.firstGhost(plane, state, false)) << scale;
        }
        for (const auto& [x, y] :
             {std::pair{band.left - 1, band.top}, std::pair{band.right, band.top},
              std::pair{band.left, band.top - 1}, std::pair{band.left, band.bottom}}) {
            Plane plane = canvas.graphics();
            plane.set(x, y, 15);
            EXPECT_TRUE(fresh.firstGhost(plane, state, true)) << scale << " at " << x << ", " << y;
        }
    }
}

}  // namespace
