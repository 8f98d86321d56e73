// SPDX-License-Identifier: MIT
// How long figure codes are: the code of the keys the demonstration took,
// after sessions like a lesson's (runs of the arrows and of 2, 4, 6, 8,
// now and then 5 or 3) of 50, 200 and 1000 keys, and after random ones
// (each key drawn alone from every key the program names and some it does
// not; and the key fuzzer's draw, less its 1 and 9), twenty seeds each:
// the median, least and most characters, and the link's length behind a
// school's address of 50 characters.
//   figure_code_lengths
#include <algorithm>
#include <cstdio>
#include <deque>
#include <random>
#include <string>
#include <vector>

#include "demonstration.h"
#include "screen_runtime.h"

namespace {

// Draws nothing; hands out its keys one at a time, each once the program
// has finished with the last.
class Keys : public ScreenRuntime {
public:
    explicit Keys(std::string keys) : keys_(keys.begin(), keys.end()) {}
    void clearScreen() override {}
    void setWindow(float, float, float, float) override {}
    void locate(int, int) override {}
    void print(std::string_view, bool) override {}
    std::string inkey() override {
        if (busy_) {
            busy_ = false;
            return {};
        }
        if (keys_.empty()) {
            done_ = true;
            return {};
        }
        busy_ = true;
        const char key = keys_.front();
        keys_.pop_front();
        return std::string(1, key);
    }
    void line(float, float, float, float, int) override {}
    void lineTo(float, float, int) override {}
    void fillBox(float, float, float, float, int) override {}
    void circle(float, float, float, int) override {}
    void symbol(float, float, std::string_view, int) override {}
    void end() override { done_ = true; }
    bool pumpEvents() override { return !done_; }

private:
    std::deque<char> keys_;
    bool busy_ = true;
    bool done_ = false;
};

const std::string kMoves = {
    key_code::right, key_code::left, key_code::up, key_code::down, '2', '4', '6', '8'};

std::string lesson(std::size_t count, std::mt19937& random) {
    std::string keys;
    while (keys.size() < count) {
        const bool menu = std::uniform_int_distribution<int>(0, 99)(random) < 6;
        const char key = menu ? "53"[random() % 2] : kMoves[random() % kMoves.size()];
        keys.append(menu ? 1 : std::uniform_int_distribution<std::size_t>(1, 8)(random), key);
    }
    keys.resize(count);
    return keys;
}

std::string single(std::size_t count, std::mt19937& random) {
    const std::string named = kMoves + "53" + "07x ";
    std::string keys;
    while (keys.size() < count) {
        keys += named[random() % named.size()];
    }
    return keys;
}

// The key fuzzer's draw (tests/key_fuzz_test.cpp), less 1 and 9: any
// byte, the keys that do something far more often, now and then a move
// many times over.
std::string fuzzed(std::size_t count, std::mt19937& random) {
    std::string keys;
    while (keys.size() < count) {
        const int kind = std::uniform_int_distribution<int>(0, 63)(random);
        if (kind < 4) {
            keys.append(std::uniform_int_distribution<std::size_t>(2, 61)(random),
                        kMoves[random() % kMoves.size()]);
        } else if (kind < 8) {
            keys += "35"[random() % 2];
        } else if (kind < 32) {
            keys += kMoves[random() % kMoves.size()];
        } else {
            const char key = static_cast<char>(random());
            keys += key == '1' || key == '9' ? '0' : key;
        }
    }
    keys.resize(count);
    return keys;
}

}  // namespace

int main() {
    constexpr std::size_t kSchoolAddress = 50;  // https://school.example.jp/math/twocircles.html#
    std::printf("%-14s %5s %8s %10s %8s %12s\n", "session", "keys", "median", "range", "per key",
                "link median");
    struct Kind {
        const char* name;
        std::string (*draw)(std::size_t, std::mt19937&);
    };
    for (const auto& [name, draw] :
         {Kind{"lesson", lesson}, Kind{"random single", single}, Kind{"random fuzzed", fuzzed}}) {
        for (const std::size_t count : {50u, 200u, 1000u}) {
            std::vector<std::size_t> lengths;
            for (unsigned seed = 1; seed <= 20; ++seed) {
                std::mt19937 random(seed);
                Keys screen(draw(count, random));
                Demonstration demonstration(screen);
                demonstration.run();
                lengths.push_back(demonstration.figure().code().size());
            }
            std::sort(lengths.begin(), lengths.end());
            const std::size_t median = lengths[lengths.size() / 2];
            std::printf("%-14s %5zu %8zu %5zu-%-4zu %8.2f %12zu\n", name, count, median,
                        lengths.front(), lengths.back(), static_cast<double>(median) / count,
                        median + kSchoolAddress);
        }
    }
    return 0;
}
