#include "sdl_window.h"

#include <algorithm>
#include <array>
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
    if (!SDL_GetHint(SDL_HINT_VIDEODRIVER) && !waylandReachable()) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, driversButWayland().c_str());
    }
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
    for (int y = shown.y; y < shown.y + shown.h; ++y) {
        composeRow(canvas, y, shown.x, shown.x + shown.w, *surface, picture_, palette_);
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
    // columns written; neighbouring tiles of a row that changed go over as
    // one rectangle.
    rects_.clear();
    const Plane& graphics = canvas.graphics();
    const Plane& text = canvas.text();
    const int columns = (canvas.width() + Plane::kTile - 1) / Plane::kTile;
    const int rows = (canvas.height() + Plane::kTile - 1) / Plane::kTile;
    for (int ty = 0; ty < rows; ++ty) {
        for (int tx = 0; tx < columns; ++tx) {
            if (!graphics.tileChanged(tx, ty) && !text.tileChanged(tx, ty)) {
                continue;
            }
            const SDL_Rect tile =
                onSurface(tx * Plane::kTile, ty * Plane::kTile,
                          std::min((tx + 1) * Plane::kTile, canvas.width()),
                          std::min((ty + 1) * Plane::kTile, canvas.height()), *surface, picture_);
            bool differ = false;
            for (int y = tile.y; y < tile.y + tile.h; ++y) {
                const Plane::Columns back = graphics.changedColumns(y, tx);
                const Plane::Columns front = text.changedColumns(y, tx);
                const int x0 = std::max(tile.x, std::min(back.first, front.first));
                const int x1 = std::min(tile.x + tile.w, std::max(back.last, front.last) + 1);
                if (x0 < x1) {
                    differ |= composeRow(canvas, y, x0, x1, *surface, picture_, palette_);
                }
            }
            if (!differ) {
                continue;
            }
            const SDL_Rect sent{picture_.x + tile.x, picture_.y + tile.y, tile.w, tile.h};
            if (!rects_.empty() && rects_.back().y == sent.y && rects_.back().h == sent.h &&
                rects_.back().x + rects_.back().w == sent.x) {
                rects_.back().w += sent.w;
            } else {
                rects_.push_back(sent);
            }
        }
    }
    canvas.forgetChanges();
    if (!rects_.empty() && SDL_UpdateWindowSurfaceRects(window_, rects_.data(),
                                                        static_cast<int>(rects_.size())) != 0) {
        throw std::runtime_error(std::string("cannot show the picture: ") + SDL_GetError());
    }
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
