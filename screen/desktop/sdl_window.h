// SPDX-License-Identifier: MIT
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "canvas.h"
#include "changed_rects.h"
#include "plane.h"

// Why the window could not be opened. displayFound tells whether a message
// box could still be shown to the user.
class WindowError : public std::runtime_error {
public:
    WindowError(const std::string& what, bool displayFound)
        : std::runtime_error(what), displayFound_(displayFound) {}
    bool displayFound() const { return displayFound_; }

private:
    bool displayFound_;
};

// The one desktop window and what it takes to show a Canvas in it: SDL's
// video subsystem and the window's own surface, with no renderer and no
// texture. The canvas is drawn at the window's size, so it is shown pixel
// for pixel, centred, with bars of colour 0 where its shape leaves room.
class SdlWindow {
public:
    // Opens the largest window of aspect 640:430 that fits into about 90 %
    // of the usable display area, at least 640 x 430. Throws WindowError.
    explicit SdlWindow(const char* title);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // The canvas scale that fills the window now: min(w / 640, h / 430) of
    // its size in device pixels.
    double scale();

    // Whether the window's surface is other than the one the picture was
    // last put on, or of another size: SDL makes a new one at every resize,
    // and frees the old one, even when the resize's event never reaches the
    // program (SDL's queue was full). True before the first frame.
    bool surfaceChanged();
    // Shows what changed on the canvas since its changes were last
    // forgotten, then forgets them; the whole picture when `whole` is set,
    // or when the window's surface has changed. Hands the window system
    // only the tiles whose pixels differ from what it shows, and reads and
    // writes the surface only at the pixels that may differ (ShownTile).
    void present(Canvas& canvas, bool whole);
    // Hands the window system the picture again, as it is (after an
    // expose); nothing when the surface has changed, which takes a present.
    void refresh();
    // Full screen on or off. Without a window manager, which alone can put
    // a window on the full screen, the window is moved and sized over the
    // display itself, and back.
    void toggleFullscreen();
    // The point of the 640 x 430 logical screen shown at a point of the
    // window, in window coordinates as mouse events give them; false before
    // the first frame.
    bool logicalPoint(double windowX, double windowY, double& x, double& y) const;

    SDL_Window* window() const { return window_; }

private:
    SDL_Surface* surface();
    void presentWhole(const Canvas& canvas, SDL_Surface* surface);
    // Composes the written pixels [x0, x1) of row y, all in tile column tx,
    // into the surface where they may differ from what it shows; returns
    // which changed (bit x - the tile's left edge). `text` is false where
    // the text plane holds none.
    std::uint32_t composeWritten(const Canvas& canvas, int y, int tx, int x0, int x1, bool text,
                                 SDL_Surface& surface);
    void close();

    SDL_Window* window_ = nullptr;
    // No pointer to the surface is kept from one call to the next: SDL may
    // free it in any call. The surface the picture was put on carries this
    // window in its userdata, which a new one has null; and its size.
    int shownWidth_ = 0;
    int shownHeight_ = 0;
    Canvas::Words palette_{};
    SDL_Rect picture_{};  // where the canvas sits on the surface
    ChangedRects changedRects_;
    std::vector<SDL_Rect> rects_;  // what the last present handed over
    // What each row of each tile of the picture shows, as the last present
    // left it: a bit for each of its pixels that shows another index than
    // 0, and the one index all those show (0 when they show several). A
    // pixel that showed 0 and still does, or that showed and still shows
    // that one index, is then neither read from the surface nor written:
    // a start over that prints the same text and draws the same figure
    // again costs only what differs.
    struct ShownTile {
        std::uint32_t ink[Plane::kTile];
        std::uint8_t index[Plane::kTile];
    };
    // Per tile, 1 + where its record is, or 0 while it has shown only 0:
    // only tiles that showed something cost a record.
    std::vector<std::uint32_t> shownSlot_;
    std::vector<ShownTile> shownTiles_;
    ShownTile* shownTile(std::size_t tile, bool make);
    SDL_Rect windowed_{};  // the window before a full screen of our own
    bool ownFullscreen_ = false;
};
