// Long random key sequences through the whole demonstration, without a
// window: after every key the figure keeps within its limits, a start-over
// gives back the very first start screen, and nothing of an earlier figure
// is left behind on the screen.
//
// The glyphs are the pinned font's, not blank ones: the labels are erased
// by drawing their glyphs again in colour 0, and the quit prompt goes to
// the text plane, so with blank glyphs neither a label left behind nor a
// prompt that outlived a start-over could show.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <iterator>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "canvas.h"
#include "demonstration.h"
#include "figure_pass.h"
#include "freetype_glyphs.h"
#include "menu_commands.h"
#include "movement_rules.h"
#include "recording_screen.h"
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
// move pressed many times over (to drive circle B into its limits), a
// start-over every sixty keys or so, and a quit only ever as 1 then 9, so
// that the run goes on.
class KeyDraw {
public:
    explicit KeyDraw(std::uint64_t seed) : random_(seed) {}

    char next() {
        if (startOverNext_) {
            startOverNext_ = false;
            return '9';
        }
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
        startOverNext_ = key == '1';
        return key;
    }

private:
    std::mt19937_64 random_;
    bool startOverNext_ = false;
    char repeated_ = 0;
    int repeats_ = 0;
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
          canvas_(run.scale),
          screen_(canvas_, glyphs),
          demonstration_(screen_),
          fresh_(run.scale, glyphs),
          draw_(run.seed),
          startGraphics_(canvas_.graphics()),
          startText_(canvas_.text()) {}

    // Presses the keys one by one, each once the previous one is handled,
    // and a last 9; stops at the first fault.
    void run() {
        screen_.onIdle([this] { afterKey(); });
        demonstration_.run();
        if (!::testing::Test::HasFailure()) {
            EXPECT_EQ(pressed_, run_.keys + 1) << run_;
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
        lastKey_ = pressed_ == run_.keys ? '9' : draw_.next();
        recent_.push_back(lastKey_);
        if (recent_.size() > 24) {
            recent_.pop_front();
        }
        ++pressed_;
        screen_.pressKeys({std::string(1, lastKey_)});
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

    std::string where() const {
        std::ostringstream out;
        out << "after key " << pressed_ << " of " << run_ << "; the last keys:";
        for (const char key : recent_) {
            out << ' ' << int{static_cast<unsigned char>(key)};
        }
        return out.str();
    }

    FuzzRun run_;
    Canvas canvas_;
    ScriptedScreen screen_;
    Demonstration demonstration_;
    FreshDraw fresh_;
    KeyDraw draw_;
    Plane startGraphics_;
    Plane startText_;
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
