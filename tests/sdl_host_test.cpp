// SPDX-License-Identifier: MIT
#include "sdl_host.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "canvas.h"
#include "dummy_desktop.h"
#include "scripted_screen.h"

namespace {

class SdlHostTest : public DummyDesktopTest {
protected:
    void drawSomething() { drawSomething(*host_); }
    // Takes any screen, so that the same calls can go to the host and to the fresh screen it is
    // compared with.
    static void drawSomething(ScreenRuntime& screen) {
        screen.circle(320, 215, 150, 15);
        screen.line(0, 0, 640, 430, 9);
        screen.fillBox(500, 300, 600, 400, 4);
        screen.locate(6, 1);
        screen.print("２つの円 AB", true);
    }

    // The frame last presented, as 0xRRGGBB words: the dummy display's
    // window surface holds them so.
    std::vector<std::uint32_t> presented(int& width, int& height) {
        SDL_Surface* surface = SDL_GetWindowSurface(window_->window());
        EXPECT_NE(surface, nullptr) << SDL_GetError();
        if (!surface) {
            // The frame is empty and width and height keep the caller's values.
            return {};
        }
        EXPECT_EQ(surface->format->format, static_cast<Uint32>(SDL_PIXELFORMAT_RGB888));
        width = surface->w;
        height = surface->h;
        std::vector<std::uint32_t> pixels;
        for (int y = 0; y < height; ++y) {
            // The pitch counts bytes and may be more than width * 4, so the start of the row is
            // found in bytes before the cast to words.
            const auto* row = reinterpret_cast<const std::uint32_t*>(
                static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch);
            for (int x = 0; x < width; ++x) {
                // The top byte of a word carries no colour in this format and must not take part
                // in the comparison.
                pixels.push_back(row[x] & 0xFFFFFF);
            }
        }
        return pixels;
    }

    // Static, so that another thread can call it without the fixture. Pushing an event does not
    // change SDL's own keyboard state, so the modifiers are found only in the event itself.
    static void pushKey(SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod = KMOD_NONE,
                        Uint32 type = SDL_KEYDOWN, Uint8 repeat = 0) {
        SDL_Event event{};
        event.type = type;
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.repeat = repeat;
        event.key.keysym.scancode = scancode;
        event.key.keysym.sym = sym;
        event.key.keysym.mod = mod;
        // SDL_PushEvent returns 1 only if the event went into the queue; 0 means filtered out, a
        // negative value an error.
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }
};

TEST_F(SdlHostTest, OpensAtNinetyPercentOfTheDisplayWithTheCanvasFillingIt) {
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window_->window(), &width, &height);
    EXPECT_EQ(width, 922);  // 0.9 * 1024 = 921.6; the height allows more
    EXPECT_EQ(height, 619);
    // The height decides: 619 / 430 < 922 / 640.
    EXPECT_DOUBLE_EQ(window_->scale(), 619 / 430.0);
    // 640 * 619 / 430 is about 921.3, of which 921 whole pixels remain, one less than the window
    // is wide.
    EXPECT_EQ(canvas_->width(), 921);
    EXPECT_EQ(canvas_->height(), 619);
}

// The frame against the picture a run at `scale` would have drawn,
// centred in a window of width x height with bars of colour 0; the count
// of pixels that differ.
int differences(const std::vector<std::uint32_t>& frame, int width, int height, double scale,
                const std::function<void(ScreenRuntime&)>& draw) {
    // The expected picture is drawn from nothing at the target scale, so leftovers from earlier
    // frames or from scaling an old picture show up as differences.
    Canvas fresh(scale);
    FreeTypeGlyphs glyphs(TWOCIRCLES_TEST_FONT, fresh.scale());
    ScriptedScreen screen(fresh, glyphs);
    draw(screen);
    std::vector<std::uint32_t> picture;
    fresh.composeRgb(picture);
    // Whole-number division: in a window 922 wide a canvas of 921 starts at column 0, and the one
    // spare column is a bar on the right.
    const int left = (width - fresh.width()) / 2;
    const int top = (height - fresh.height()) / 2;
    int wrong = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Outside this rectangle the frame must be 0, so stale pixels in the bars count as
            // wrong too.
            const bool inside =
                x >= left && x < left + fresh.width() && y >= top && y < top + fresh.height();
            const std::uint32_t want =
                inside ? picture[static_cast<std::size_t>(y - top) * fresh.width() + (x - left)]
                       : 0;
            wrong += frame[static_cast<std::size_t>(y) * width + x] != want;
        }
    }
    return wrong;
}

TEST_F(SdlHostTest, PresentedFramesAreTheCanvas) {
    drawSomething();
    // No key is waiting, so the result is empty; the poll must still have presented the drawing,
    // as the frame is read right after it.
    EXPECT_EQ(host_->inkey(), "");
    int width = 0;
    int height = 0;
    EXPECT_EQ(differences(presented(width, height), width, height, window_->scale(),
                          [this](ScreenRuntime& s) { drawSomething(s); }),
              0);
    // Then only what changed goes over, and the frame is the picture still.
    host_->line(10, 400, 630, 20, 15);
    // Erasing the ring also cuts the lines where they cross it. The expected picture goes through
    // the same calls in the same order and so has the same gaps.
    host_->circle(320, 215, 150, 0);
    EXPECT_TRUE(host_->pumpEvents());
    EXPECT_EQ(differences(presented(width, height), width, height, window_->scale(),
                          [this](ScreenRuntime& s) {
                              drawSomething(s);
                              s.line(10, 400, 630, 20, 15);
                              s.circle(320, 215, 150, 0);
                          }),
              0);
}

// The window keeps, for each row of each tile, which pixels it shows in
// another colour than 0 and whether all those show one colour, and reads
// or writes only the pixels that may differ. Frames that draw the same ring
// in another colour, mix text and graphics in a row, erase, and clear and
// draw the same again, then random ones: each is the canvas, exactly.
TEST_F(SdlHostTest, FramesAfterFramesAreTheCanvasWhateverChanged) {
    // Compares with the host's own canvas rather than a fresh drawing, so it tests only the
    // copying to the window, whatever was drawn. The bars around the canvas are not looked at.
    const auto wrongPixels = [this] {
        int width = 0;
        int height = 0;
        const auto frame = presented(width, height);
        std::vector<std::uint32_t> picture;
        canvas_->composeRgb(picture);
        const int left = (width - canvas_->width()) / 2;
        const int top = (height - canvas_->height()) / 2;
        int wrong = 0;
        for (int y = 0; y < canvas_->height(); ++y) {
            for (int x = 0; x < canvas_->width(); ++x) {
                wrong += frame[static_cast<std::size_t>(y + top) * width + x + left] !=
                         picture[static_cast<std::size_t>(y) * canvas_->width() + x];
            }
        }
        return wrong;
    };
    const auto figure = [this](int ring, int secant) {
        host_->circle(320, 215, 150, ring);
        host_->line(100, 100, 560, 330, secant);
        host_->locate(30, 13);
        host_->print("２つの円 AB", false);
        host_->symbol(300, 200, "P", ring);
    };
    // The order matters: nothing is reset between the entries, so each one starts from the picture
    // the previous one left. Erasing the ring, for instance, also takes out the secant's pixels at
    // the two crossings.
    const std::vector<std::pair<const char*, std::function<void()>>> frames = {
        {"a figure", [&] { figure(9, 12); }},
        {"the same ring in another colour", [&] { host_->circle(320, 215, 150, 14); }},
        {"the secant in another colour over it", [&] { host_->line(100, 100, 560, 330, 9); }},
        {"the ring erased", [&] { host_->circle(320, 215, 150, 0); }},
        {"a clear and the same again",
         [&] {
             // There is no pump between the clear and the figure, so the two arrive as a single
             // change and the window has to work out what really differs.
             host_->clearScreen();
             figure(9, 12);
         }},
        {"a clear and the figure in other colours",
         [&] {
             host_->clearScreen();
             figure(12, 9);
         }},
        {"text over a box of its colour", [&] { host_->fillBox(230, 200, 330, 240, 15); }},
        {"the box gone, the text left", [&] { host_->fillBox(230, 200, 330, 240, 0); }},
        {"a clear", [&] { host_->clearScreen(); }},
    };
    for (const auto& [what, draw] : frames) {
        draw();
        // The frame goes to the window here; without the pump the comparison would see the
        // previous one.
        ASSERT_TRUE(host_->pumpEvents());
        EXPECT_EQ(wrongPixels(), 0) << what;
    }
    // The fixed seed makes the same build draw the same frames on every run, so a failing frame
    // number can be found again.
    std::mt19937 random(19);
    // Whole numbers from 0 up to and including the limit, so shapes also touch or cross the right
    // and bottom edges.
    const auto coordinate = [&random](int limit) {
        return static_cast<float>(std::uniform_int_distribution<int>(0, limit)(random));
    };
    for (int frame = 0; frame < 40; ++frame) {
        for (int step = 0; step < 4; ++step) {
            // Colour 0 is among the sixteen, so some of the steps erase.
            const int colour = std::uniform_int_distribution<int>(0, 15)(random);
            switch (std::uniform_int_distribution<int>(0, 5)(random)) {
                case 0:
                    host_->circle(coordinate(640), coordinate(430), coordinate(200), colour);
                    break;
                case 1:
                    host_->line(coordinate(640), coordinate(430), coordinate(640), coordinate(430),
                                colour);
                    break;
                case 2:
                    host_->fillBox(coordinate(640), coordinate(430), coordinate(640),
                                   coordinate(430), colour);
                    break;
                case 3:
                    host_->locate(static_cast<int>(coordinate(70)),
                                  static_cast<int>(coordinate(25)));
                    host_->print("円 AB", false);
                    break;
                case 4:
                    host_->symbol(coordinate(600), coordinate(400), "Q'", colour);
                    break;
                default:
                    // Clears are kept rare, or the picture would seldom build up: one step in six
                    // gets here and 3 of 16 colours pass, 1 in 32, about five clears in the 160
                    // steps.
                    if (colour < 3) {
                        host_->clearScreen();
                    }
                    break;
            }
        }
        ASSERT_TRUE(host_->pumpEvents());
        EXPECT_EQ(wrongPixels(), 0) << "random frame " << frame;
    }
}

TEST_F(SdlHostTest, ResizedWindowsShowThePictureDrawnAnewAtTheirScale) {
    drawSomething();
    EXPECT_TRUE(host_->pumpEvents());
    // Wider than the picture, then taller, then back: each time a fresh
    // drawing at min(w / 640, h / 430), centred with bars of colour 0.
    for (const auto& [w, h] : {std::pair{1500, 700}, {700, 1000}, {922, 619}}) {
        SDL_SetWindowSize(window_->window(), w, h);
        EXPECT_TRUE(host_->pumpEvents());
        int width = 0;
        int height = 0;
        const auto frame = presented(width, height);
        ASSERT_EQ(width, w);
        ASSERT_EQ(height, h);
        // At 1500 x 700 the height decides, 700 / 430 = 1.63 against 2.34, and the bars are at the
        // sides. At 700 x 1000 the width decides, 700 / 640 = 1.09 against 2.33, and they are
        // above and below.
        const double scale = std::min(w / 640.0, h / 430.0);
        EXPECT_EQ(canvas_->scale(), scale);
        EXPECT_EQ(differences(frame, width, height, scale,
                              [this](ScreenRuntime& s) { drawSomething(s); }),
                  0)
            << w << " x " << h;
    }
}

// A storm fills SDL's queue, so that a resize reaches SDL but its event
// never reaches the host; SDL frees the surface the picture was on at the
// next look at it (an expose). The host finds the new surface itself,
// draws the picture anew at its scale, and maps the pointer by it.
TEST_F(SdlHostTest, AResizeWhoseEventWasLostIsTakenFromTheNewSurface) {
    drawSomething();
    EXPECT_TRUE(host_->pumpEvents());
    SDL_Event storm{};
    storm.type = SDL_USEREVENT;
    // Pushes until SDL refuses, which is when the queue is full. The events carry nothing the host
    // needs.
    while (SDL_PushEvent(&storm) == 1) {
    }
    SDL_SetWindowSize(window_->window(), 1500, 700);
    // Empties the queue. Without this the expose below could not be pushed.
    EXPECT_TRUE(host_->pumpEvents());
    SDL_Event expose{};
    expose.type = SDL_WINDOWEVENT;
    expose.window.event = SDL_WINDOWEVENT_EXPOSED;
    expose.window.windowID = SDL_GetWindowID(window_->window());
    ASSERT_EQ(SDL_PushEvent(&expose), 1) << SDL_GetError();
    EXPECT_TRUE(host_->pumpEvents());

    const double scale = 700 / 430.0;
    // The scale can only have come from the new surface, since no resize event told the host of
    // it.
    EXPECT_EQ(canvas_->scale(), scale);
    int width = 0;
    int height = 0;
    const auto frame = presented(width, height);
    ASSERT_EQ(width, 1500);
    ASSERT_EQ(height, 700);
    EXPECT_EQ(
        differences(frame, width, height, scale, [this](ScreenRuntime& s) { drawSomething(s); }),
        0);
    // The middle of the window is the middle of the logical screen.
    double x = 0;
    double y = 0;
    // With the old window's scale of about 1.44 the x would come out near 750 / 1.44 = 521 instead
    // of 320. Half a unit is allowed because canvas and bars are whole pixels.
    ASSERT_TRUE(window_->logicalPoint(750, 350, x, y));
    EXPECT_NEAR(x, 320, 0.5);
    EXPECT_NEAR(y, 215, 0.5);
}

TEST_F(SdlHostTest, KeyPressesComeOutOfInkeyAndTheFullscreenKeysDoNot) {
    // Six of these ten events yield a key: Right gives character 28, the keypad 4 its digit, A
    // with Shift a capital, the 2 and its repeat one each, and Enter alone a carriage return. The
    // release, Shift by itself, F11 and Alt+Enter give nothing.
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
    // Stops at the first empty answer, so a key event that gives nothing must be passed over
    // within a call and not be reported as an empty one.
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
    // The desktop full-screen flag consists of more than one bit and shares one with ordinary full
    // screen. Comparing the masked value with the whole flag tells the two apart.
    EXPECT_EQ(SDL_GetWindowFlags(window_->window()) & SDL_WINDOW_FULLSCREEN_DESKTOP,
              static_cast<Uint32>(SDL_WINDOW_FULLSCREEN_DESKTOP));
}

TEST_F(SdlHostTest, EachShortcutActsOnceAndTheTitleSaysHow) {
    struct Case {
        Shortcut shortcut;
        SDL_Scancode scancode;
        SDL_Keycode sym;
    };
    for (const Case c : {Case{Shortcut::save, SDL_SCANCODE_S, SDLK_s},
                         Case{Shortcut::copy, SDL_SCANCODE_C, SDLK_c},
                         Case{Shortcut::undo, SDL_SCANCODE_Z, SDLK_z}}) {
        int acts = 0;
        host_->setShortcut(c.shortcut, [&acts] { return "done " + std::to_string(++acts); });
        pushKey(SDL_SCANCODE_3, SDLK_3);
        pushKey(c.scancode, c.sym, KMOD_LCTRL);
        pushKey(c.scancode, c.sym, KMOD_LCTRL, SDL_KEYDOWN, 1);  // held: once
        pushKey(SDL_SCANCODE_4, SDLK_4);
        EXPECT_EQ(host_->inkey(), "3");
        EXPECT_EQ(host_->inkey(), "4");  // no letter for the program
        EXPECT_EQ(acts, 1);
        EXPECT_STREQ(SDL_GetWindowTitle(window_->window()), "done 1");
        host_->setShortcut(c.shortcut, {});
    }
}

// A file dropped on the window goes to what opens it, once, and the title
// says how that went; the program sees no key for it.
TEST_F(SdlHostTest, AFileDroppedOnTheWindowIsOpened) {
    std::vector<std::string> opened;
    host_->setFileDrop([&opened](const std::string& path) {
        opened.push_back(path);
        return "opened " + path;
    });
    SDL_Event event{};
    event.type = SDL_DROPFILE;
    event.drop.file = SDL_strdup("/tmp/figure.png");  // freed by the host
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    pushKey(SDL_SCANCODE_4, SDLK_4);
    EXPECT_EQ(host_->inkey(), "4");
    EXPECT_EQ(opened, std::vector<std::string>{"/tmp/figure.png"});
    EXPECT_STREQ(SDL_GetWindowTitle(window_->window()), "opened /tmp/figure.png");
}

// Replayed keys come before the keyboard's, one on each poll after an
// empty one, and nothing is drawn on the way: the canvas is drawn once,
// from the log, when the last is handled.
TEST_F(SdlHostTest, ReplayedKeysComeFirstAndAreShownOnlyAtTheEnd) {
    pushKey(SDL_SCANCODE_4, SDLK_4);
    host_->replay("52");
    const auto written = [this] { return (*canvas_).graphics().tileChanged(0, 0); };
    (*canvas_).forgetChanges();
    EXPECT_EQ(host_->inkey(), "");  // the first poll is taken for a busy one
    EXPECT_EQ(host_->inkey(), "5");
    host_->fillBox(0, 0, 20, 20, 15);
    EXPECT_FALSE(written());
    EXPECT_EQ(host_->inkey(), "");
    EXPECT_EQ(host_->inkey(), "2");
    EXPECT_TRUE(host_->replaying());
    EXPECT_EQ(host_->inkey(), "");
    EXPECT_EQ(host_->inkey(), "4");  // the replay over, the picture drawn
    EXPECT_FALSE(host_->replaying());
    EXPECT_EQ((*canvas_).graphics().at(5, 5), 15);
}

// The title back once the message's time is up; a newer message starts it
// again.
TEST_F(SdlHostTest, ATitleNoteGoesAfterItsTime) {
    using Clock = std::chrono::steady_clock;
    SDL_Window* window = window_->window();
    TitleNote note(window, 200);
    note.show("first");
    // Half of the first message's time. If the second did not start the time anew, the title would
    // go back about 100 ms after it was shown, well short of the 190 checked at the end.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    note.show("second");
    const auto shown = Clock::now();
    EXPECT_STREQ(SDL_GetWindowTitle(window), "second");
    SDL_Event event;
    // The title is looked at before each wait, so the loop ends as soon as it is back. The note
    // acts only on events handed to it, and the five seconds keep a lost one from hanging the
    // test.
    while (std::string(SDL_GetWindowTitle(window)) != "test" &&
           Clock::now() - shown < std::chrono::seconds(5) && SDL_WaitEventTimeout(&event, 5000)) {
        note.handle(event);
    }
    EXPECT_STREQ(SDL_GetWindowTitle(window), "test");
    // Ten milliseconds less than the note's time, as the two are not measured by the same clock.
    EXPECT_GE(Clock::now() - shown, std::chrono::milliseconds(190));
}

TEST_F(SdlHostTest, PollsSleepUntilTheNextEventFromTheSecondEmptyOneOn) {
    using Clock = std::chrono::steady_clock;
    // Handles whatever events opening the window left behind, so that the next poll really is an
    // empty one.
    EXPECT_TRUE(host_->pumpEvents());
    const auto start = Clock::now();
    EXPECT_EQ(host_->inkey(), "");
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(100));
    // The second one sleeps until the key comes, and returns it.
    std::thread typist([] {
        // Long enough for the main thread to be asleep in inkey() before the key is pushed.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        pushKey(SDL_SCANCODE_3, SDLK_3);
    });
    const auto sleeping = Clock::now();
    EXPECT_EQ(host_->inkey(), "3");
    // The thread starts before the measurement does, so the sleep can appear a little shorter than
    // 300 ms; 50 ms are allowed for that.
    EXPECT_GE(Clock::now() - sleeping, std::chrono::milliseconds(250));
    typist.join();
    // A key starts the count again.
    const auto after = Clock::now();
    // Had the key not reset the count, this empty poll would sleep with nobody left to push an
    // event.
    EXPECT_EQ(host_->inkey(), "");
    EXPECT_LT(Clock::now() - after, std::chrono::milliseconds(100));
}

TEST_F(SdlHostTest, QuitStopsTheProgram) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    EXPECT_FALSE(host_->pumpEvents());
    // After the quit a poll must still return, and without a key.
    EXPECT_EQ(host_->inkey(), "");
}

TEST_F(SdlHostTest, ClosingTheWindowStopsTheProgram) {
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    // The event names the window it is for, so it carries this window's own ID.
    close.window.windowID = SDL_GetWindowID(window_->window());
    ASSERT_EQ(SDL_PushEvent(&close), 1);
    EXPECT_FALSE(host_->pumpEvents());
}

TEST_F(SdlHostTest, EndStopsTheProgram) {
    // Shows that the program was still running, so the false below is the work of end().
    EXPECT_TRUE(host_->pumpEvents());
    host_->end();
    EXPECT_FALSE(host_->pumpEvents());
}

TEST(SdlWindowTest, OffscreenDriverChosenBySdlItselfCountsAsNoDisplay) {
    // What SDL picks with no DISPLAY: a driver that shows nothing.
    unsetenv("SDL_VIDEODRIVER");
    // An environment variable takes precedence over a hint of normal priority, so the variable has
    // to be gone before this can choose the driver.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    try {
        SdlWindow window("test");
        // The driver itself starts without an error, so the window has to recognise it and throw;
        // getting here means it did not.
        FAIL() << "opened a window on " << SDL_GetCurrentVideoDriver();
    } catch (const WindowError& error) {
        EXPECT_FALSE(error.displayFound());
        EXPECT_NE(std::string(error.what()).find("no display"), std::string::npos) << error.what();
    }
    // Hints hold for the whole process, and a later window would otherwise get this driver as
    // well.
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
}

}  // namespace
