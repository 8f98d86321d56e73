// SPDX-License-Identifier: MIT
// A key's whole work in the web page's host, natively: the erase pass, the
// movement rules and the draw pass, then the frame composed and handed to a
// page that takes it as it is, with the caches emptied in each pause
// between two keys as a browser and a pause would leave them. The figures
// are the host's own share of a key, without the browser's.

#include <benchmark/benchmark.h>

#include <chrono>
#include <deque>
#include <exception>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "canvas.h"
#include "demonstration.h"
#include "evict_caches.h"
#include "freetype_glyphs.h"
#include "web_host.h"

namespace {

// A page that hands out the keys in turn, one per wait, until the
// benchmark has run its course, then the two keys that end the program.
class BenchPage : public WebPage {
public:
    BenchPage(benchmark::State& state, double scale, std::vector<int> keys)
        : state_(state), scale_(scale), keys_(std::move(keys)) {}

    double preferredScale() override { return scale_; }
    void present(int, int, bool, std::span<const Put> puts) override {
        for (const auto& [r, rgba] : puts) {
            benchmark::DoNotOptimize(rgba);
            pixels_ += static_cast<double>(r.width) * r.height;
        }
        puts_ += static_cast<double>(puts.size());
    }
    int takeKey() override {
        if (queued_.empty()) {
            return -1;
        }
        const int key = queued_.front();
        queued_.pop_front();
        return key;
    }
    bool takePointer(PointerAction&) override { return false; }
    double pixelsPerUnit() override { return 1; }
    void showHand(bool) override {}
    void tell(const std::string&, const Narration&) override {}
    // Each timed key is one iteration, from the moment it is handed out to
    // the next wait, its frame handed over; a key given as -key before it
    // sets the figure up for it and is not timed.
    void waitForEvent(int) override {
        if (!queued_.empty()) {
            return;
        }
        if (handedOut_) {
            state_.SetIterationTime(
                std::chrono::duration<double>(Clock::now() - *handedOut_).count());
            handedOut_.reset();
        }
        const int key = keys_[next_ % keys_.size()];
        if (key > 0 && !state_.KeepRunning()) {
            queued_.insert(queued_.end(), {'1', '1'});
            return;
        }
        ++next_;
        evictCaches();
        if (key > 0) {
            handedOut_ = Clock::now();
        }
        queued_.push_back(key > 0 ? key : -key);
    }
    void showEnded() override {}
    double pixels() const { return pixels_; }
    double puts() const { return puts_; }

private:
    benchmark::State& state_;
    double scale_;
    std::vector<int> keys_;
    std::deque<int> queued_;
    std::size_t next_ = 0;
    using Clock = std::chrono::steady_clock;
    std::optional<Clock::time_point> handedOut_;
    double pixels_ = 0;
    double puts_ = 0;
};

void pressInThePage(benchmark::State& state, double scale, std::vector<int> keys) {
    BenchPage page(state, scale, std::move(keys));
    Canvas canvas(scale);
    try {
        FreeTypeGlyphs glyphs(TWOCIRCLES_BENCH_FONT, scale);
        WebHost host(canvas, glyphs, page);
        Demonstration(host).run();
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    state.counters["put_pixels"] =
        benchmark::Counter(page.pixels() / static_cast<double>(state.iterations()));
    state.counters["puts"] =
        benchmark::Counter(page.puts() / static_cast<double>(state.iterations()));
}

void BM_WebKeyArrow(benchmark::State& state, double scale) {
    pressInThePage(state, scale, {key_code::right});
}

void BM_WebKeyCircles(benchmark::State& state, double scale) {
    pressInThePage(state, scale, {'4', '6'});
}

// A start over after an arrow: the clear, and the figure and the text drawn
// again, nearly all as they were.
void BM_WebKeyStartOver(benchmark::State& state, double scale) {
    pressInThePage(state, scale, {-key_code::right, '9'});
}

}  // namespace

// 2: the tablet at 1024 x 768 @2; 3.14: 1920 x 1080 @1.25.
BENCHMARK_CAPTURE(BM_WebKeyArrow, s2, 2.0)->UseManualTime();
BENCHMARK_CAPTURE(BM_WebKeyArrow, s3_14, 3.14)->UseManualTime();
BENCHMARK_CAPTURE(BM_WebKeyCircles, s2, 2.0)->UseManualTime();
BENCHMARK_CAPTURE(BM_WebKeyCircles, s3_14, 3.14)->UseManualTime();
BENCHMARK_CAPTURE(BM_WebKeyStartOver, s2, 2.0)->UseManualTime();
BENCHMARK_CAPTURE(BM_WebKeyStartOver, s3_14, 3.14)->UseManualTime();
