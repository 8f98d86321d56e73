#include "sdl_window.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "display_variable.h"
#include "palette.h"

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

// The palette as the texture's 0x00RRGGBB words.
constexpr std::array<std::uint32_t, 16> kPaletteWords = [] {
    std::array<std::uint32_t, 16> words{};
    for (std::size_t i = 0; i < words.size(); ++i) {
        words[i] = (std::uint32_t{kPalette[i].r} << 16) | (std::uint32_t{kPalette[i].g} << 8) |
                   kPalette[i].b;
    }
    return words;
}();

// The shown picture, text over graphics as Canvas::composeRgb has it,
// written straight into the texture's rows: no copy of the picture on the
// way, and no second buffer of its size.
void composeInto(const Canvas& canvas, void* pixels, int pitch) {
    const int width = canvas.width();
    const std::uint8_t* back = canvas.graphics().pixels().data();
    const std::uint8_t* front = canvas.text().pixels().data();
    for (int y = 0; y < canvas.height(); ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(pixels) +
                                                     static_cast<std::ptrdiff_t>(y) * pitch);
        for (int x = 0; x < width; ++x) {
            const std::uint8_t shown = front[x] == Canvas::kTransparent ? back[x] : front[x];
            row[x] = kPaletteWords[shown & 0x0F];
        }
        back += width;
        front += width;
    }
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
    // The software renderer drawing straight into the window's framebuffer
    // needs no GL context: it starts faster and takes far less memory, and
    // the picture only changes when a key is pressed.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Anything but nearest-neighbour makes colours outside the palette.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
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
        renderer_ = SDL_CreateRenderer(window_, -1, 0);
    }
    int width = 0;
    if (!renderer_ || SDL_GetRendererOutputSize(renderer_, &width, nullptr) != 0) {
        const std::string error = SDL_GetError();
        close();
        throw WindowError(error, true);
    }
    scale_ = std::max(1.0, width / double{Canvas::kLogicalWidth});
}

SdlWindow::~SdlWindow() {
    close();
}

void SdlWindow::close() {
    if (texture_) {
        SDL_DestroyTexture(texture_);
        texture_ = nullptr;
    }
    if (renderer_) {
        SDL_DestroyRenderer(renderer_);
        renderer_ = nullptr;
    }
    if (window_) {
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
    SDL_Quit();
}

void SdlWindow::present(const Canvas& canvas, bool canvasChanged) {
    const int width = canvas.width();
    const int height = canvas.height();
    if (!texture_ || width != textureWidth_ || height != textureHeight_) {
        if (texture_) {
            SDL_DestroyTexture(texture_);
        }
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                     width, height);
        if (!texture_) {
            throw std::runtime_error(std::string("cannot show the picture: ") + SDL_GetError());
        }
        SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
        textureWidth_ = width;
        textureHeight_ = height;
        canvasChanged = true;
    }
    if (canvasChanged) {
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) != 0) {
            throw std::runtime_error(std::string("cannot show the picture: ") + SDL_GetError());
        }
        composeInto(canvas, pixels, pitch);
        SDL_UnlockTexture(texture_);
    }

    int outputWidth = width;
    int outputHeight = height;
    SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight);
    const SDL_Rect target = pictureArea(outputWidth, outputHeight);
    // Black bars where the picture leaves room; a picture that fills the
    // window covers whatever was there.
    if (target.w != outputWidth || target.h != outputHeight) {
        const Rgb background = kPalette[0];
        SDL_SetRenderDrawColor(renderer_, background.r, background.g, background.b,
                               SDL_ALPHA_OPAQUE);
        SDL_RenderClear(renderer_);
    }
    SDL_RenderCopy(renderer_, texture_, nullptr, &target);
    SDL_RenderPresent(renderer_);
}

SDL_Rect SdlWindow::pictureArea(int outputWidth, int outputHeight) const {
    const int width = textureWidth_;
    const int height = textureHeight_;
    SDL_Rect target{0, 0, outputWidth, outputHeight};
    if (std::int64_t{outputWidth} * height <= std::int64_t{outputHeight} * width) {
        target.h = static_cast<int>(std::lround(static_cast<double>(height) * outputWidth / width));
        target.y = (outputHeight - target.h) / 2;
    } else {
        target.w =
            static_cast<int>(std::lround(static_cast<double>(width) * outputHeight / height));
        target.x = (outputWidth - target.w) / 2;
    }
    return target;
}

bool SdlWindow::logicalPoint(double windowX, double windowY, double& x, double& y) const {
    int windowWidth = 0, windowHeight = 0, outputWidth = 0, outputHeight = 0;
    SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
    if (textureWidth_ == 0 || windowWidth <= 0 || windowHeight <= 0 ||
        SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight) != 0) {
        return false;  // nothing shown yet
    }
    const SDL_Rect picture = pictureArea(outputWidth, outputHeight);
    // Window coordinates to output pixels (they differ on high-density
    // screens), then from the picture's place to logical units.
    const double pixelX = windowX * outputWidth / windowWidth;
    const double pixelY = windowY * outputHeight / windowHeight;
    x = (pixelX - picture.x) * Canvas::kLogicalWidth / picture.w;
    y = (pixelY - picture.y) * Canvas::kLogicalHeight / picture.h;
    return true;
}

void SdlWindow::toggleFullscreen() {
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}
