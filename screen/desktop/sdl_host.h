// SPDX-License-Identifier: MIT
#pragma once

// screen/desktop/: the desktop host, a window through SDL2 (the only room
// that sees SDL): the window, its frames and its key table.

#include <SDL.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <string>

#include "flood_guard.h"
#include "key_mapping.h"
#include "pointer_input.h"
#include "redrawing_screen.h"
#include "sdl_pointer.h"
#include "sdl_window.h"
#include "title_note.h"

// The desktop host: draws on a Canvas shown in an SdlWindow and takes its
// keys from the window's key presses. Keys to replay (a figure's record)
// go before them, each on a poll that follows an empty one, and the window
// shows nothing until the last is handled (RedrawingScreen::replay).
//
// inkey() never waits for a key, but from the second empty poll in a row on
// it sleeps until the next event of any kind, so that a program polling for
// a key sits idle without waking; the key that woke it comes with that call
// or the next. The window shows a new frame only when the canvas changed or
// the window needs repainting. A gesture's steps are taken one after
// another, each a whole key, and shown once the figure has caught up with
// the pointer or they have taken kCatchUpMilliseconds since the last frame,
// so that a drag that falls behind catches up within a frame. Whenever the window's size changes (a
// resize, the full screen, another display) the picture is drawn anew at
// the scale that fills it, as a run at that scale would have drawn it.
// The keys, clicks, motion, crossings and focus changes of a flood of input
// (a stray script, a stuck driver) are dropped as they are read
// (FloodGuard), so that the window answers again as soon as it ends, and
// SIGTERM and the close button work through it.
class SdlHost : public RedrawingScreen {
public:
    static constexpr double kCatchUpMilliseconds = 8;

    // The glyphs must be those of the canvas's scale.
    SdlHost(Canvas& canvas, GlyphSource& glyphs, SdlWindow& window)
        : RedrawingScreen(canvas, glyphs), window_(window) {
        keepTextOverClears();
        keepCirclesOverErases();
    }

    // Where the mouse, touch and pen gestures go; their keys come after the
    // keyboard's, each on a poll that follows an empty one.
    void setPointerInput(PointerInput* input) { pointer_.setInput(input); }

    // What a shortcut (Ctrl+S, Ctrl+C, Ctrl+Z) does: it says how that
    // went, which the window's title then shows for a few seconds. What is
    // saved or copied is what the window shows.
    void setShortcut(Shortcut shortcut, std::function<std::string()> action);
    // What a file dropped on the window does (its path given): it says how
    // that went, which the title shows, as for a shortcut.
    void setFileDrop(std::function<std::string(const std::string&)> open) {
        drop_ = std::move(open);
    }

    std::string inkey() override;
    void end() override { ended_ = true; }
    bool pumpEvents() override;

private:
    void handle(const SDL_Event& event);
    void drainEvents();
    void presentIfStale();
    void presentUnlessCatchingUp();

    SdlWindow& window_;
    FloodGuard floodGuard_{window_.window()};
    SdlPointer pointer_{window_};
    TitleNote note_{window_.window()};
    std::function<std::string()> save_, copy_, undo_;
    std::function<std::string(const std::string&)> drop_;
    std::deque<std::string> keys_;
    int emptyPolls_ = 0;
    bool stepping_ = false;      // a gesture hands out steps
    std::uint64_t shownAt_ = 0;  // SDL_GetPerformanceCounter() at the last frame or wake
    bool resized_ = false;
    bool exposed_ = false;
    bool closed_ = false;
    bool ended_ = false;
};
