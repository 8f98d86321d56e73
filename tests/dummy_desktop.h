// SPDX-License-Identifier: MIT
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "canvas.h"
#include "freetype_glyphs.h"
#include "sdl_host.h"
#include "sdl_window.h"

// A window on SDL's dummy display (1024 x 768, software rendering), with
// a canvas at the window's scale and the host on both.
class DummyDesktopTest : public testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        window_ = std::make_unique<SdlWindow>("test");
        canvas_ = std::make_unique<Canvas>(window_->scale());
        glyphs_ = std::make_unique<FreeTypeGlyphs>(TWOCIRCLES_TEST_FONT, canvas_->scale());
        host_ = std::make_unique<SdlHost>(*canvas_, *glyphs_, *window_);
    }

    std::unique_ptr<SdlWindow> window_;
    std::unique_ptr<Canvas> canvas_;
    std::unique_ptr<FreeTypeGlyphs> glyphs_;
    std::unique_ptr<SdlHost> host_;
};
