// SPDX-License-Identifier: MIT
// The desktop host's mouse and touch events, on SDL's dummy display: where
// they land in logical units, which of SDL's copies are left out, and when
// the gesture's keys are handed out.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "dummy_desktop.h"

namespace {

// Writes down what the host reports, rounded to whole units, and hands out
// the keys it is given.
class RecordingPointer : public PointerInput {
public:
    void press(double x, double y) override { add("press", x, y); }
    void move(double x, double y) override { add("move", x, y); }
    void release(double x, double y) override { add("release", x, y); }
    void cancel() override { calls.push_back("cancel"); }
    void setPixelsPerUnit(double pixels) override { pixelsPerUnit = pixels; }
    std::string takeKey() override {
        if (keys.empty()) {
            return {};
        }
        std::string key = keys.front();
        keys.pop_front();
        return key;
    }
    bool canGrab(double, double) const override { return false; }

    std::vector<std::string> calls;
    std::deque<std::string> keys;
    double pixelsPerUnit = 0;

private:
    void add(const char* what, double x, double y) {
        calls.push_back(std::string(what) + ' ' + std::to_string(std::lround(x)) + ',' +
                        std::to_string(std::lround(y)));
    }
};

class SdlPointerTest : public DummyDesktopTest {
protected:
    void SetUp() override {
        DummyDesktopTest::SetUp();
        host_->setPointerInput(&pointer_);
        ASSERT_TRUE(host_->pumpEvents());  // the first frame
        SDL_GetWindowSize(window_->window(), &width_, &height_);
    }

    static void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }

    static void mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
        SDL_Event event{};
        event.type = type;
        if (type == SDL_MOUSEMOTION) {
            event.motion.x = x;
            event.motion.y = y;
            event.motion.which = which;
        } else {
            event.button.x = x;
            event.button.y = y;
            event.button.button = button;
            event.button.which = which;
        }
        push(event);
    }

    static void finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID touch = 1) {
        SDL_Event event{};
        event.type = type;
        event.tfinger.touchId = touch;
        event.tfinger.fingerId = id;
        event.tfinger.x = x;
        event.tfinger.y = y;
        push(event);
    }

    std::vector<std::string> reported() {
        EXPECT_TRUE(host_->pumpEvents());
        return std::exchange(pointer_.calls, {});
    }

    RecordingPointer pointer_;
    int width_ = 0, height_ = 0;
};

using Calls = std::vector<std::string>;

TEST_F(SdlPointerTest, TheLeftButtonPressesMovesAndReleasesInLogicalUnits) {
    // 922 x 619: the whole window is the picture, 640 x 430 units.
    mouse(SDL_MOUSEBUTTONDOWN, width_ / 2, height_ / 2);
    mouse(SDL_MOUSEMOTION, width_ / 4, height_ - 1);
    mouse(SDL_MOUSEBUTTONUP, 0, 0);
    mouse(SDL_MOUSEMOTION, width_ / 2, 0);  // no button held
    mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT);
    EXPECT_EQ(reported(), (Calls{"press 320,215", "move 160,429", "release 0,0"}));
}

TEST_F(SdlPointerTest, ThePictureInALetterboxedWindowMapsOntoTheLogicalScreen) {
    // 1480 x 860: the picture drawn at scale 2, 1280 x 860, with bars of
    // 100 pixels left and right.
    SDL_SetWindowSize(window_->window(), 1480, 860);
    ASSERT_TRUE(host_->pumpEvents());
    mouse(SDL_MOUSEBUTTONDOWN, 100, 0);
    mouse(SDL_MOUSEMOTION, 100 + 640, 430);
    mouse(SDL_MOUSEMOTION, 50, 0);
    mouse(SDL_MOUSEBUTTONUP, 100 + 1280, 860);
    EXPECT_EQ(reported(), (Calls{"press 0,0", "move 320,215", "move -25,0", "release 640,430"}));
    // The reaches of a finger are set in the window's pixels: 2 to a unit.
    EXPECT_DOUBLE_EQ(pointer_.pixelsPerUnit, 2);
}

TEST_F(SdlPointerTest, TouchesCountOnceAndASecondFingerEndsTheGesture) {
    // SDL's mouse copies of a touch, and its touch copies of a mouse, are
    // left out.
    mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID);
    mouse(SDL_MOUSEMOTION, 20, 20, 0, SDL_TOUCH_MOUSEID);
    mouse(SDL_MOUSEBUTTONUP, 20, 20, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID);
    finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f, SDL_MOUSE_TOUCHID);
    EXPECT_EQ(reported(), Calls{});

    finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f);
    finger(SDL_FINGERMOTION, 1, 0.25f, 0.75f);
    finger(SDL_FINGERDOWN, 2, 0.8f, 0.8f);
    finger(SDL_FINGERMOTION, 1, 0.3f, 0.3f);
    finger(SDL_FINGERMOTION, 2, 0.3f, 0.3f);
    finger(SDL_FINGERUP, 1, 0.3f, 0.3f);
    finger(SDL_FINGERUP, 2, 0.3f, 0.3f);
    finger(SDL_FINGERDOWN, 3, 0.0f, 0.0f);
    finger(SDL_FINGERUP, 3, 1.0f, 1.0f);
    // The window's right edge lies past the picture, which is 921 pixels
    // of the 922 (scale 619 / 430).
    EXPECT_EQ(reported(),
              (Calls{"press 320,215", "move 160,323", "cancel", "press 0,0", "release 641,430"}));
}

TEST_F(SdlPointerTest, LeavingTheWindowEndsTheGesture) {
    mouse(SDL_MOUSEBUTTONDOWN, 100, 100);
    SDL_Event leave{};
    leave.type = SDL_WINDOWEVENT;
    leave.window.event = SDL_WINDOWEVENT_LEAVE;
    leave.window.windowID = SDL_GetWindowID(window_->window());
    push(leave);
    mouse(SDL_MOUSEMOTION, 200, 200);
    mouse(SDL_MOUSEBUTTONUP, 200, 200);
    const Calls calls = reported();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1], "cancel");
}

TEST_F(SdlPointerTest, GestureKeysComeAfterTheKeyboardsOnAPollAfterAnEmptyOne) {
    pointer_.keys = {"\x1c", "\x1c"};
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.scancode = SDL_SCANCODE_3;
    key.key.keysym.sym = SDLK_3;
    push(key);
    EXPECT_EQ(host_->inkey(), "3");
    EXPECT_EQ(host_->inkey(), "");  // the program's discarding poll
    EXPECT_EQ(host_->inkey(), "\x1c");
    EXPECT_EQ(host_->inkey(), "");
    EXPECT_EQ(host_->inkey(), "\x1c");
    EXPECT_EQ(host_->inkey(), "");
    // With no key left the next poll sleeps until an event: one wakes it.
    std::thread waker([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        SDL_Event wake{};
        wake.type = SDL_USEREVENT;
        push(wake);
    });
    EXPECT_EQ(host_->inkey(), "");
    waker.join();
}

}  // namespace
