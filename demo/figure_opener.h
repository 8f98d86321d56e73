// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "demonstration.h"

// Opening a picture's figure while the demonstration runs, and bringing
// back the figure a start-over or an opening threw away (元に戻す, Ctrl+Z):
// as keys the host replays (RedrawingScreen::replay), which shows nothing
// until they are over. The same in the window and in the page.
class FigureOpener {
public:
    // `replay` hands keys to the host to replay before any other.
    FigureOpener(Demonstration& demonstration, std::function<void(std::string)> replay)
        : demonstration_(demonstration), replay_(std::move(replay)) {}

    // Brings back the lost figure (Demonstration::lostFigure), from the
    // start; false when there is none, or the quit prompt asks.
    bool undo();
    // Opens the figure of these keys: a start-over, then the keys.
    void open(std::string_view keys);
    // The host's replay is over: after an opening, the figure it replaced
    // is the one to bring back, until the next key.
    void replayed();

private:
    Demonstration& demonstration_;
    std::function<void(std::string)> replay_;
    struct Replaced {
        FigureRecord figure;
        std::string opened;  // the code opened
    };
    std::optional<Replaced> replaced_;
};
