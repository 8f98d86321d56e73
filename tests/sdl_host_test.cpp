#include "sdl_host.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "canvas.h"
#include "freetype_glyphs.h"
#include "sdl_window.h"

namespace {

// A window on SDL's dummy display (1024 x 768, software rendering), with
// a canvas at the window's scale and the host on both.
class SdlHostTest : public testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        window_ = std::make_unique<SdlWindow>("test");
        canvas_ = std::make_unique<Canvas>(window_->scale());
        glyphs_ = std::make_unique<FreeTypeGlyphs>(TWOCIRCLES_TEST_FONT, canvas_->scale());
        host_ = std::make_unique<SdlHost>(*canvas_, *glyphs_, *window_);
    }

    void drawSomething() {
        host_->circle(320, 215, 150, 15);
        host_->line(0, 0, 640, 430, 9);
        host_->fillBox(500, 300, 600, 400, 4);
        host_->locate(6, 1);
        host_->print("２つの円 AB", true);
    }

    // The frame last presented, as 0xRRGGBB words.
    std::vector<std::uint32_t> presented(int& width, int& height) {
        SDL_GetRendererOutputSize(window_->renderer(), &width, &height);
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
        EXPECT_EQ(SDL_RenderReadPixels(window_->renderer(), nullptr, SDL_PIXELFORMAT_RGB888,
                                       pixels.data(), width * 4),
                  0)
            << SDL_GetError();
        for (auto& p : pixels) {
            p &= 0xFFFFFF;
        }
        return pixels;
    }

    static void pushKey(SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod = KMOD_NONE,
                        Uint32 type = SDL_KEYDOWN, Uint8 repeat = 0) {
        SDL_Event event{};
        event.type = type;
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.repeat = repeat;
        event.key.keysym.scancode = scancode;
        event.key.keysym.sym = sym;
        event.key.keysym.mod = mod;
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }

    std::unique_ptr<SdlWindow> window_;
    std::unique_ptr<Canvas> canvas_;
    std::unique_ptr<FreeTypeGlyphs> glyphs_;
    std::unique_ptr<SdlHost> host_;
};

TEST_F(SdlHostTest, OpensAtNinetyPercentOfTheDisplayWithOneCanvasPixelPerScreenPixel) {
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window_->window(), &width, &height);
    EXPECT_EQ(width, 922);  // 0.9 * 1024 = 921.6; the height allows more
    EXPECT_EQ(height, 619);
    EXPECT_DOUBLE_EQ(window_->scale(), 922 / 640.0);
    EXPECT_EQ(canvas_->width(), 922);
    EXPECT_EQ(canvas_->height(), 619);
}

TEST_F(SdlHostTest, PresentedFrameIsTheCanvas) {
    drawSomething();
    EXPECT_EQ(host_->inkey(), "");
    int width = 0;
    int height = 0;
    const auto frame = presented(width, height);
    ASSERT_EQ(width, canvas_->width());
    ASSERT_EQ(height, canvas_->height());
    std::vector<std::uint32_t> expected;
    canvas_->composeRgb(expected);
    EXPECT_EQ(frame, expected);
}

TEST_F(SdlHostTest, ResizedWindowShowsThePictureScaledAndLetterboxed) {
    drawSomething();
    EXPECT_TRUE(host_->pumpEvents());
    // Twice the canvas height and more than twice its width: the picture
    // doubles, with black bars of 100 pixels left and right.
    const int cw = canvas_->width();
    const int ch = canvas_->height();
    SDL_SetWindowSize(window_->window(), 2 * cw + 200, 2 * ch);
    EXPECT_TRUE(host_->pumpEvents());

    int width = 0;
    int height = 0;
    const auto frame = presented(width, height);
    ASSERT_EQ(width, 2 * cw + 200);
    ASSERT_EQ(height, 2 * ch);
    std::vector<std::uint32_t> picture;
    canvas_->composeRgb(picture);
    int wrong = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool inside = x >= 100 && x < 100 + 2 * cw;
            const std::uint32_t want =
                inside ? picture[static_cast<std::size_t>(y / 2) * cw + (x - 100) / 2] : 0;
            wrong += frame[static_cast<std::size_t>(y) * width + x] != want;
        }
    }
    EXPECT_EQ(wrong, 0);
}

TEST_F(SdlHostTest, KeyPressesComeOutOfInkeyAndTheFullscreenKeysDoNot) {
    pushKey(SDL_SCANCODE_RIGHT, SDLK_RIGHT);
    pushKey(SDL_SCANCODE_RIGHT, SDLK_RIGHT, KMOD_NONE, SDL_KEYUP);
    pushKey(SDL_SCANCODE_KP_4, SDLK_KP_4);
    pushKey(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT);
    pushKey(SDL_SCANCODE_A, SDLK_a, KMOD_LSHIFT);
    pushKey(SDL_SCANCODE_F11, SDLK_F11);
    pushKey(SDL_SCANCODE_2, SDLK_2);
    pushKey(SDL_SCANCODE_2, SDLK_2, KMOD_NONE, SDL_KEYDOWN, 1);
    pushKey(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT);
    pushKey(SDL_SCANCODE_RETURN, SDLK_RETURN);

    std::vector<std::string> keys;
    for (std::string key; !(key = host_->inkey()).empty();) {
        keys.push_back(key);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"\x1C", "4", "A", "2", "2", "\r"}));
    // F11 went full screen, Alt+Enter back.
    EXPECT_EQ(SDL_GetWindowFlags(window_->window()) & SDL_WINDOW_FULLSCREEN, 0u);
    EXPECT_TRUE(host_->pumpEvents());
}

TEST_F(SdlHostTest, F11SwitchesToTheFullScreen) {
    pushKey(SDL_SCANCODE_F11, SDLK_F11);
    EXPECT_EQ(host_->inkey(), "");
    EXPECT_EQ(SDL_GetWindowFlags(window_->window()) & SDL_WINDOW_FULLSCREEN_DESKTOP,
              static_cast<Uint32>(SDL_WINDOW_FULLSCREEN_DESKTOP));
}

TEST_F(SdlHostTest, PollsWaitOnlyFromTheSecondEmptyOneOn) {
    using Clock = std::chrono::steady_clock;
    EXPECT_TRUE(host_->pumpEvents());
    const auto timed = [this] {
        const auto start = Clock::now();
        EXPECT_EQ(host_->inkey(), "");
        return Clock::now() - start;
    };
    EXPECT_LT(timed(), std::chrono::milliseconds(40));
    EXPECT_GE(timed(), std::chrono::milliseconds(45));
    EXPECT_GE(timed(), std::chrono::milliseconds(45));
    // A key starts the count again.
    pushKey(SDL_SCANCODE_3, SDLK_3);
    EXPECT_EQ(host_->inkey(), "3");
    EXPECT_LT(timed(), std::chrono::milliseconds(40));
}

TEST_F(SdlHostTest, QuitStopsTheProgram) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    EXPECT_FALSE(host_->pumpEvents());
    EXPECT_EQ(host_->inkey(), "");
}

TEST_F(SdlHostTest, ClosingTheWindowStopsTheProgram) {
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    close.window.windowID = SDL_GetWindowID(window_->window());
    ASSERT_EQ(SDL_PushEvent(&close), 1);
    EXPECT_FALSE(host_->pumpEvents());
}

TEST_F(SdlHostTest, EndStopsTheProgram) {
    EXPECT_TRUE(host_->pumpEvents());
    host_->end();
    EXPECT_FALSE(host_->pumpEvents());
}

TEST(SdlWindowTest, OffscreenDriverChosenBySdlItselfCountsAsNoDisplay) {
    // What SDL picks with no DISPLAY: a driver that shows nothing.
    unsetenv("SDL_VIDEODRIVER");
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    try {
        SdlWindow window("test");
        FAIL() << "opened a window on " << SDL_GetCurrentVideoDriver();
    } catch (const WindowError& error) {
        EXPECT_FALSE(error.displayFound());
        EXPECT_NE(std::string(error.what()).find("no display"), std::string::npos) << error.what();
    }
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
}

}  // namespace
