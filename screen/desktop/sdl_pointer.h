// SPDX-License-Identifier: MIT
#pragma once

#include <SDL.h>

#include <optional>
#include <string>

#include "pointer_input.h"
#include "sdl_window.h"

// The window's mouse, touch and pen events as one pointer for a
// PointerInput, in logical units, and the cursor: a hand over what can be
// dragged or tapped, the arrow elsewhere.
//
// The left mouse button and a finger press; a pen comes as one or the
// other, as the system reports it. SDL also reports every touch as a mouse
// and may report a mouse as a touch: those copies are left out, so that no
// gesture counts twice. A second finger, a cancelled touch and the pointer
// leaving the window end the gesture.
class SdlPointer {
public:
    explicit SdlPointer(SdlWindow& window) : window_(window) {}
    ~SdlPointer();
    SdlPointer(const SdlPointer&) = delete;
    SdlPointer& operator=(const SdlPointer&) = delete;

    void setInput(PointerInput* input) { input_ = input; }
    // Takes the pointer's events; false for any other.
    bool handle(const SDL_Event& event);
    // The gesture's next key, "" when it has none.
    std::string takeKey() { return input_ ? input_->takeKey() : std::string(); }

private:
    enum class Held { none, mouse, finger };

    void fingerDown(const SDL_TouchFingerEvent& finger);
    void end(bool cancelled, double x = 0, double y = 0);
    bool fromWindow(double windowX, double windowY, double& x, double& y) const;
    bool fromFinger(const SDL_TouchFingerEvent& finger, double& x, double& y) const;
    double pixelsPerUnit() const;
    void showCursorFor(double windowX, double windowY);

    SdlWindow& window_;
    PointerInput* input_ = nullptr;
    Held held_ = Held::none;
    SDL_FingerID finger_ = 0;
    SDL_Cursor* hand_ = nullptr;
    SDL_Cursor* arrow_ = nullptr;
    bool handShown_ = false;
};
