#pragma once

#include <SDL.h>

#include <stdexcept>
#include <string>

#include "canvas.h"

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
// video subsystem, a renderer and a streaming texture of the canvas size.
class SdlWindow {
public:
    // Opens the largest window of aspect 640:430 that fits into about 90 %
    // of the usable display area, at least 640 x 430. Throws WindowError.
    explicit SdlWindow(const char* title);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // The canvas scale that makes one canvas pixel one screen pixel: the
    // window's width in pixels over 640.
    double scale() const { return scale_; }

    // Shows the canvas scaled to fit, aspect kept, letterboxed in black.
    // Uploads it first when it changed since the last call.
    void present(const Canvas& canvas, bool canvasChanged);
    void toggleFullscreen();
    // The point of the 640 x 430 logical screen shown at a point of the
    // window, in window coordinates as mouse events give them; false before
    // the first frame.
    bool logicalPoint(double windowX, double windowY, double& x, double& y) const;

    SDL_Window* window() const { return window_; }
    SDL_Renderer* renderer() const { return renderer_; }

private:
    void close();
    // Where present() puts the picture, in output pixels.
    SDL_Rect pictureArea(int outputWidth, int outputHeight) const;

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int textureWidth_ = 0;
    int textureHeight_ = 0;
    double scale_ = 1.0;
};
