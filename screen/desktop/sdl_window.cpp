// SPDX-License-Identifier: MIT
#include "sdl_window.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "display_variable.h"
#include "palette.h"
#include "window_manager.h"

namespace {

constexpr double kShareOfDisplay = 0.9;

// SDL_VIDEODRIVER may name several drivers, separated by commas.
bool namesDriver(const char* list, std::string_view driver) {
    std::string_view rest = list ? list : "";
    while (!rest.empty()) {
        const auto comma = rest.find(',');
        const std::string_view name = rest.substr(0, comma);
        if (name.size() == driver.size() &&
            std::equal(name.begin(), name.end(), driver.begin(), [](char a, char b) {
                return SDL_tolower(static_cast<unsigned char>(a)) ==
                       SDL_tolower(static_cast<unsigned char>(b));
            })) {
            return true;
        }
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    }
    return false;
}

// Without a display SDL silently falls back on drivers that show nothing;
// a window there would be invisible to the user.
bool showsNothing(std::string_view driver) {
    return driver == "offscreen" || driver == "dummy";
}

// libwayland finds its socket through WAYLAND_DISPLAY when that is a path,
// else in XDG_RUNTIME_DIR. Without either SDL's probe for Wayland can only
// fail, and libwayland would say so on stderr.
bool waylandReachable() {
    const char* socket = std::getenv("WAYLAND_DISPLAY");
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    return (socket && socket[0] == '/') || (runtime && runtime[0] == '/');
}

// The drivers SDL tries when not told which, but Wayland.
std::string driversButWayland() {
    std::string list;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const std::string_view name = SDL_GetVideoDriver(i);
        if (name != "wayland" && name != "dummy") {
            list += list.empty() ? "" : ",";
            list += name;
        }
    }
    return list;
}

// Where a canvas of `width` x `height` sits on a surface of the window's
// size: centred, whole pixels.
SDL_Rect placed(int width, int height, const SDL_Surface& surface) {
    return {(surface.w - width) / 2, (surface.h - height) / 2, width, height};
}

// Composes the canvas pixels [x0, x1) of row y into the surface at
// `picture`; the caller has clipped them to the surface. Returns whether any
// surface pixel changed.
bool composeRow(const Canvas& canvas, int y, int x0, int x1, SDL_Surface& surface,
                const SDL_Rect& picture, const Canvas::Words& words) {
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface.pixels) +
                                                 static_cast<std::ptrdiff_t>(y + picture.y) *
                                                     surface.pitch) +
                picture.x;
    return canvas.composeSpan(y, x0, x1, words, row);
}

// The indices shown by the canvas pixels [x0, x1) of row y, all in the tile
// column whose left edge is `left`: which of them are not 0 (bit x - left),
// and the one index those share (0 when none, or several).
struct RowInk {
    std::uint32_t mask = 0;
    std::uint8_t index = 0;
};
static_assert(Canvas::kTransparent == 0 && Plane::kTile == 32);

constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
constexpr std::uint64_t kHigh = 0x8080808080808080ull;
constexpr std::uint64_t kBytes = 0x0101010101010101ull;

// The high bit of each byte of v that is not 0.
std::uint64_t nonZero(std::uint64_t v) {
    return (((v & kLow7) + kLow7) | v) & kHigh;
}

// Those high bits as eight bits, byte 0 in bit 0.
std::uint32_t bitsOf(std::uint64_t high) {
    return static_cast<std::uint32_t>((high * 0x0002040810204081ull) >> 56);
}

// Puts the indices at shown[x - left]; eight pixels at a time, most rows of
// a tile being background, or one colour and background. Without `text`, the
// text plane is known to hold none there and is not read: one stream of
// memory fewer, out of the caches after a pause.
template <bool text>
RowInk inkOf(const Canvas& canvas, int y, int x0, int x1, int left, std::uint8_t* shown) {
    const std::size_t at = static_cast<std::size_t>(y) * canvas.width();
    const std::uint8_t* back = canvas.graphics().pixels().data() + at;
    const std::uint8_t* front = canvas.text().pixels().data() + at;
    RowInk ink;
    std::uint64_t first = 0;  // the first index not 0, in every byte
    std::uint64_t several = 0;
    int x = x0;
    for (; x + 8 <= x1; x += 8) {
        std::uint64_t f = 0, b;
        if constexpr (text) {
            std::memcpy(&f, front + x, 8);
        }
        std::memcpy(&b, back + x, 8);
        // Text where there is any, else graphics.
        const std::uint64_t index = f | (b & ~((nonZero(f) >> 7) * 0xFF));
        std::memcpy(shown + (x - left), &index, 8);
        const std::uint64_t inked = nonZero(index);
        if (inked == 0) {
            continue;
        }
        if (first == 0) {
            first = (index >> (std::countr_zero(inked) & ~7) & 0xFF) * kBytes;
        }
        several |= nonZero(index ^ first) & inked;
        ink.mask |= bitsOf(inked) << (x - left);
    }
    for (; x < x1; ++x) {
        const std::uint8_t index = text && front[x] != Canvas::kTransparent ? front[x] : back[x];
        shown[x - left] = index;
        if (index == 0) {
            continue;
        }
        if (first == 0) {
            first = index * kBytes;
        }
        several |= index != (first & 0xFF);
        ink.mask |= std::uint32_t{1} << (x - left);
    }
    ink.index = several != 0 ? 0 : static_cast<std::uint8_t>(first);
    return ink;
}

// inkOf, the text plane read only where it may hold text: in tile column tx
// of the tile row of y, unless nothing wrote it there since its last clear.
RowInk inkOf(const Canvas& canvas, int y, int x0, int x1, int tx, bool text, std::uint8_t* shown) {
    const int left = tx << Plane::kTileShift;
    return text ? inkOf<true>(canvas, y, x0, x1, left, shown)
                : inkOf<false>(canvas, y, x0, x1, left, shown);
}

bool mayHoldText(const Canvas& canvas, int tx, int ty) {
    return !canvas.text().holdsFill(tx, tx, ty, Canvas::kTransparent);
}

// The bits of columns [x0, x1) of a tile, from its left edge.
std::uint32_t columnBits(int x0, int x1) {
    const int count = x1 - x0;
    return (count >= 32 ? ~std::uint32_t{0} : (std::uint32_t{1} << count) - 1) << x0;
}

// The canvas pixels [x0, x1) x [y0, y1) that the surface shows at `picture`.
SDL_Rect onSurface(int x0, int y0, int x1, int y1, const SDL_Surface& surface,
                   const SDL_Rect& picture) {
    x0 = std::max(x0, -picture.x);
    y0 = std::max(y0, -picture.y);
    x1 = std::min(x1, surface.w - picture.x);
    y1 = std::min(y1, surface.h - picture.y);
    return {x0, y0, x1 - x0, y1 - y0};
}

SDL_Rect usableArea() {
    SDL_Rect area{0, 0, Canvas::kLogicalWidth, Canvas::kLogicalHeight};
    if (SDL_GetDisplayUsableBounds(0, &area) != 0) {
        SDL_GetDisplayBounds(0, &area);
    }
    return area;
}

}  // namespace

SdlWindow::SdlWindow(const char* title) {
    // The window's surface drawn by the program itself needs no GL context:
    // it starts faster and takes far less memory, and the picture only
    // changes when a key is pressed.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // SDL captures the mouse at every button press, with a grab and a round
    // trip to the X server each (XGrabPointer, XSync): a flood of clicks
    // then outruns it, and it stops answering. A drag ends where the
    // pointer leaves the window, so the capture brings nothing.
    SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "0");
    if (!SDL_GetHint(SDL_HINT_VIDEODRIVER) && !waylandReachable()) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, driversButWayland().c_str());
    }
    forgiveWakeupsOfClosedWindow();
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        const std::string error = SDL_GetError();
        SDL_Quit();
        throw WindowError(error, false);
    }
    const std::string driver = SDL_GetCurrentVideoDriver();
    if (showsNothing(driver) && !namesDriver(std::getenv("SDL_VIDEODRIVER"), driver)) {
        close();
        throw WindowError("no display is available: " + describeDisplayVariable() +
                              " (SDL found only its \"" + driver + "\" driver)",
                          false);
    }

    const SDL_Rect area = usableArea();
    const double fit =
        std::max(1.0, kShareOfDisplay * std::min(area.w / double{Canvas::kLogicalWidth},
                                                 area.h / double{Canvas::kLogicalHeight}));
    window_ = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               static_cast<int>(std::lround(Canvas::kLogicalWidth * fit)),
                               static_cast<int>(std::lround(Canvas::kLogicalHeight * fit)),
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window_) {
        SDL_SetWindowMinimumSize(window_, Canvas::kLogicalWidth, Canvas::kLogicalHeight);
        // SDL starts text input by itself; an input method would then take
        // the keys before the program sees them.
        SDL_StopTextInput();
    }
    if (!window_ || !surface()) {
        const std::string error = SDL_GetError();
        close();
        throw WindowError(error, true);
    }
}

SdlWindow::~SdlWindow() {
    close();
}

void SdlWindow::close() {
    if (window_) {
        closingWindow(window_);
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
    SDL_Quit();
}

SDL_Surface* SdlWindow::surface() {
    // SDL makes a new surface after every resize; the old one is gone then.
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface && surface->format->BytesPerPixel != 4) {
        SDL_SetError("the display has %d bits per pixel; twocircles needs 24 or 32",
                     surface->format->BitsPerPixel);
        return nullptr;
    }
    return surface;
}

double SdlWindow::scale() {
    int width = Canvas::kLogicalWidth;
    int height = Canvas::kLogicalHeight;
    if (const SDL_Surface* shown = surface()) {
        width = shown->w;
        height = shown->h;
    }
    return std::min(width / double{Canvas::kLogicalWidth}, height / double{Canvas::kLogicalHeight});
}

void SdlWindow::presentWhole(const Canvas& canvas, SDL_Surface* surface) {
    for (std::size_t i = 0; i < palette_.size(); ++i) {
        const Rgb& c = kPalette[i & 0x0F];
        palette_[i] = SDL_MapRGB(surface->format, c.r, c.g, c.b);
    }
    picture_ = placed(canvas.width(), canvas.height(), *surface);
    // Bars of colour 0 where the picture leaves room.
    const SDL_Rect bars[] = {
        {0, 0, surface->w, picture_.y},
        {0, picture_.y + picture_.h, surface->w, surface->h - picture_.y - picture_.h},
        {0, picture_.y, picture_.x, picture_.h},
        {picture_.x + picture_.w, picture_.y, surface->w - picture_.x - picture_.w, picture_.h},
    };
    for (const SDL_Rect& bar : bars) {
        if (bar.w > 0 && bar.h > 0) {
            SDL_FillRect(surface, &bar, palette_[0]);
        }
    }
    const SDL_Rect shown = onSurface(0, 0, canvas.width(), canvas.height(), *surface, picture_);
    const int columns = (canvas.width() + Plane::kTile - 1) / Plane::kTile;
    const std::size_t tiles =
        static_cast<std::size_t>((canvas.height() + Plane::kTile - 1) >> Plane::kTileShift) *
        columns;
    shownSlot_.assign(tiles, 0);
    shownTiles_.clear();
    // Never more records than tiles: a record's place stays put.
    shownTiles_.reserve(tiles);
    std::uint8_t indices[Plane::kTile];
    for (int y = shown.y; y < shown.y + shown.h; ++y) {
        composeRow(canvas, y, shown.x, shown.x + shown.w, *surface, picture_, palette_);
        for (int tx = 0; tx < columns; ++tx) {
            const int left = tx * Plane::kTile;
            const int x0 = std::max(left, shown.x);
            const int x1 = std::min(left + Plane::kTile, shown.x + shown.w);
            const RowInk ink = x0 < x1
                                   ? inkOf(canvas, y, x0, x1, tx,
                                           mayHoldText(canvas, tx, y >> Plane::kTileShift), indices)
                                   : RowInk{};
            if (ink.mask != 0) {
                ShownTile* record = shownTile(
                    static_cast<std::size_t>(y >> Plane::kTileShift) * columns + tx, true);
                record->ink[y & (Plane::kTile - 1)] = ink.mask;
                record->index[y & (Plane::kTile - 1)] = ink.index;
            }
        }
    }
    surface->userdata = this;
    shownWidth_ = surface->w;
    shownHeight_ = surface->h;
    if (SDL_UpdateWindowSurface(window_) != 0) {
        throw std::runtime_error(std::string("cannot show the picture: ") + SDL_GetError());
    }
}

bool SdlWindow::surfaceChanged() {
    const SDL_Surface* surface = SDL_GetWindowSurface(window_);
    return !surface || surface->userdata != this || surface->w != shownWidth_ ||
           surface->h != shownHeight_;
}

void SdlWindow::present(Canvas& canvas, bool whole) {
    const bool changed = surfaceChanged();
    SDL_Surface* surface = this->surface();
    if (!surface) {
        throw std::runtime_error(std::string("cannot show the picture: ") + SDL_GetError());
    }
    if (whole || changed || picture_.w != canvas.width() || picture_.h != canvas.height()) {
        presentWhole(canvas, surface);
        canvas.forgetChanges();
        return;
    }
    // Tile by tile, where either plane was written, and there only the
    // columns written. What goes over are boxes around the pixels that
    // changed (ChangedRects).
    changedRects_.clear();
    const Plane& graphics = canvas.graphics();
    const int columns = (canvas.width() + Plane::kTile - 1) / Plane::kTile;
    const int rows = (canvas.height() + Plane::kTile - 1) / Plane::kTile;
    constexpr int kAhead = 4;
    const int shownRows = std::min(canvas.height(), surface->h - picture_.y);
    for (int ty = 0; ty < rows; ++ty) {
        changedRects_.beginTileRow();
        for (int tx = 0; tx < columns; ++tx) {
            if (!graphics.tileChanged(tx, ty) && !canvas.text().tileChanged(tx, ty)) {
                continue;
            }
            const SDL_Rect tile =
                onSurface(tx * Plane::kTile, ty * Plane::kTile,
                          std::min((tx + 1) * Plane::kTile, canvas.width()),
                          std::min((ty + 1) * Plane::kTile, canvas.height()), *surface, picture_);
            const bool text = mayHoldText(canvas, tx, ty);
            // A plane's columns are read only in the tiles it wrote.
            const bool backWritten = graphics.tileChanged(tx, ty);
            const bool frontWritten = canvas.text().tileChanged(tx, ty);
            constexpr Plane::Columns none{INT_MAX, -1};
            const int left = picture_.x + tx * Plane::kTile;
            for (int y = tile.y; y < tile.y + tile.h; ++y) {
                const Plane::Columns back = backWritten ? graphics.changedColumns(y, tx) : none;
                const Plane::Columns front =
                    frontWritten ? canvas.text().changedColumns(y, tx) : none;
                const int x0 = std::max(tile.x, std::min(back.first, front.first));
                const int x1 = std::min(tile.x + tile.w, std::max(back.last, front.last) + 1);
                // Each row is another page of the surface, cold after a
                // pause: the row a few on, near where this one is written,
                // is fetched while this one is composed.
                if (x0 < x1 && y + kAhead < shownRows) {
                    const auto* ahead =
                        static_cast<const std::uint8_t*>(surface->pixels) +
                        static_cast<std::ptrdiff_t>(y + kAhead + picture_.y) * surface->pitch +
                        static_cast<std::ptrdiff_t>(picture_.x + x0) * 4;
                    __builtin_prefetch(ahead, 1);
                    __builtin_prefetch(ahead + (x1 - 1 - x0) * 4, 1);
                    __builtin_prefetch(graphics.pixels().data() +
                                       static_cast<std::size_t>(y + kAhead) * canvas.width() + x0);
                }
                const std::uint32_t changed =
                    x0 < x1 ? composeWritten(canvas, y, tx, x0, x1, text, *surface) : 0;
                changedRects_.addRow(left, picture_.y + y, changed);
            }
            changedRects_.endTile();
        }
    }
    canvas.forgetChanges();
    rects_.clear();
    for (const ChangedRects::Rect& r : changedRects_.rects()) {
        rects_.push_back({r.x, r.y, r.w, r.h});
    }
    if (!rects_.empty() && SDL_UpdateWindowSurfaceRects(window_, rects_.data(),
                                                        static_cast<int>(rects_.size())) != 0) {
        throw std::runtime_error(std::string("cannot show the picture: ") + SDL_GetError());
    }
}

SdlWindow::ShownTile* SdlWindow::shownTile(std::size_t tile, bool make) {
    std::uint32_t& slot = shownSlot_[tile];
    if (slot == 0) {
        if (!make) {
            return nullptr;
        }
        shownTiles_.emplace_back();
        slot = static_cast<std::uint32_t>(shownTiles_.size());
    }
    return &shownTiles_[slot - 1];
}

std::uint32_t SdlWindow::composeWritten(const Canvas& canvas, int y, int tx, int x0, int x1,
                                        bool text, SDL_Surface& surface) {
    const int left = tx * Plane::kTile;
    std::uint8_t indices[Plane::kTile];
    const RowInk now = inkOf(canvas, y, x0, x1, tx, text, indices);
    const std::size_t tile = static_cast<std::size_t>(y >> Plane::kTileShift) *
                                 ((canvas.width() + Plane::kTile - 1) >> Plane::kTileShift) +
                             tx;
    const int rowInTile = y & (Plane::kTile - 1);
    ShownTile* record = shownTile(tile, false);
    const std::uint32_t written = columnBits(x0 - left, x1 - left);
    const std::uint32_t was = record ? record->ink[rowInTile] : 0;
    const std::uint8_t wasIndex = record ? record->index[rowInTile] : 0;
    // Pixels that went from 0 to another index or back, and those that show
    // another index both times unless both times all showed the same one.
    std::uint32_t todo = (now.mask ^ was) & written;
    if (now.index == 0 || now.index != wasIndex) {
        todo |= now.mask & was;
    }
    std::uint32_t changed = 0;
    if (todo != 0) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface.pixels) +
                                                     static_cast<std::ptrdiff_t>(y + picture_.y) *
                                                         surface.pitch) +
                    picture_.x + left;
        // What a pixel showed is known but where the row showed several
        // indices; only there is the surface read.
        const std::uint32_t wasWord = palette_[wasIndex];
        for (std::uint32_t bits = todo; bits != 0; bits &= bits - 1) {
            const int i = std::countr_zero(bits);
            const std::uint32_t word = palette_[(now.mask >> i & 1) != 0 ? indices[i] : 0];
            const std::uint32_t shown = (was >> i & 1) == 0 ? palette_[0]
                                        : wasIndex != 0     ? wasWord
                                                            : row[i];
            if (shown != word) {
                row[i] = word;
                changed |= std::uint32_t{1} << i;
            }
        }
    }
    const std::uint32_t kept = was & ~written;
    const std::uint32_t mask = kept | now.mask;
    const std::uint8_t index = kept == 0               ? now.index
                               : now.mask == 0         ? wasIndex
                               : now.index == wasIndex ? wasIndex
                                                       : 0;
    if (mask != was || index != wasIndex) {
        record = record ? record : shownTile(tile, true);
        record->ink[rowInTile] = mask;
        record->index[rowInTile] = index;
    }
    return changed;
}

void SdlWindow::refresh() {
    if (!surfaceChanged()) {
        SDL_UpdateWindowSurface(window_);
    }
}

bool SdlWindow::logicalPoint(double windowX, double windowY, double& x, double& y) const {
    int windowWidth = 0;
    int windowHeight = 0;
    SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
    if (shownWidth_ <= 0 || picture_.w <= 0 || picture_.h <= 0 || windowWidth <= 0 ||
        windowHeight <= 0) {
        return false;  // nothing shown yet
    }
    // Window coordinates to surface pixels (they differ on high-density
    // screens), then from the picture's place to logical units.
    const double pixelX = windowX * shownWidth_ / windowWidth;
    const double pixelY = windowY * shownHeight_ / windowHeight;
    x = (pixelX - picture_.x) * Canvas::kLogicalWidth / picture_.w;
    y = (pixelY - picture_.y) * Canvas::kLogicalHeight / picture_.h;
    return true;
}

void SdlWindow::toggleFullscreen() {
    if (!ownFullscreen_ && hasWindowManager(window_)) {
        const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
        SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        return;
    }
    // With no window manager to ask, SDL would only believe the window full
    // screen. The window is put over its display, and back, by hand.
    if (ownFullscreen_) {
        SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
        SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
        ownFullscreen_ = false;
        return;
    }
    SDL_Rect display{};
    if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &display) != 0) {
        return;
    }
    SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
    SDL_SetWindowPosition(window_, display.x, display.y);
    SDL_SetWindowSize(window_, display.w, display.h);
    SDL_RaiseWindow(window_);
    ownFullscreen_ = true;
}
