// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "screen_op.h"
#include "screen_runtime.h"

// The drawing and printing since the last clearScreen(), kept so that the
// picture can be drawn again on a canvas of another scale with the very
// pixels a run at that scale would have had: replayed onto a fresh screen,
// the operations paint the same pixels in the same order, the erase passes'
// overpainting included.
//
// Only what can still show is kept, so the log follows how busy the picture
// is, not how long the session has been. Two rules, each exact at every
// scale:
//  - an operation that a later one of the same shape paints over (the same
//    name, place and coordinate window, any colour) goes: the later one
//    covers the very same pixels. A key's draw pass goes with the erase pass
//    that paints it over, a circle drawn again where it was goes too;
//  - so does whatever lies wholly inside a box drawn later (the auxiliary
//    lines' clearing of the drawing area);
//  - painting in colour 0 goes where no earlier operation still kept painted
//    anything but colour 0 near it (within a margin wider than a pen and a
//    rounding at any scale): it paints background over background.
// What stays is the latest figure, what was drawn once and never painted
// over (the hint), and the erase passes that cut into that.
//
// print() and locate() are kept as they come: the program prints a few
// lines after each clear.
class RedrawLog {
public:
    // Beyond this many operations kept the log gives up until the next
    // clearScreen() (complete() turns false); the demonstration stays far
    // below it.
    static constexpr std::size_t kMaxOperations = 50000;

    // Takes the operations as the program called them: clearScreen() starts
    // again, keeping only the coordinate window then in force; lineTo() is
    // kept as the line it draws; end() and the key operations are no part
    // of the picture.
    void keep(const ScreenOp& op);

    // Draws the kept picture onto `screen`, which shows a fresh screen: just
    // cleared, with the default coordinate window and the cursor at home.
    void replay(ScreenRuntime& screen) const;

    // False once the log gave up: the picture can then not be drawn again.
    bool complete() const { return complete_; }
    // The operations kept.
    std::size_t size() const { return live_; }

private:
    struct Bounds {
        double left = 0, top = 0, right = 0, bottom = 0;  // canvas units at scale 1
        bool meets(const Bounds& other) const;
    };
    // Where a circle's outline or a line paints, closer than its bounds:
    // within the margin of a ring or of a segment (canvas units at scale 1).
    struct Reach {
        enum class Kind { bounds, ring, segment } kind = Kind::bounds;
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // the centre and the radius in x2, or the ends
        bool meets(const Bounds& box) const;
    };
    struct Entry {
        explicit Entry(ScreenOp operation) : op(std::move(operation)) {}
        ScreenOp op;
        std::string shape;  // of graphics: what a later one of the same pixels has
        Bounds bounds;
        Reach reach;
        bool graphics = false;  // paints the graphics plane
        bool blank = false;     // in colour 0
        bool live = true;
    };
    struct Window {
        float x1 = 0, y1 = 0, x2 = 640, y2 = 430;
        friend bool operator==(const Window&, const Window&) = default;
        // From window units to canvas units at scale 1.
        double scaleX() const;
        double scaleY() const;
        double toX(double x) const { return (x - x1) * scaleX(); }
        double toY(double y) const { return (y - y1) * scaleY(); }
    };

    void restart();
    void keepGraphics(ScreenOp op);
    Bounds boundsOf(const ScreenOp& op) const;
    Reach reachOf(const ScreenOp& op) const;
    std::string shapeOf(const ScreenOp& op) const;
    void paintOverInside(const ScreenOp& box);
    static bool paintsOver(const Entry& entry, const std::vector<Entry>& earlier,
                           std::size_t count);
    void compact();

    std::vector<Entry> entries_;
    std::unordered_map<std::string, std::size_t> byShape_;  // live graphics, by shape
    std::size_t live_ = 0;
    std::size_t compactAt_ = 64;
    Window window_;
    float penX_ = 0.0f;
    float penY_ = 0.0f;
    bool complete_ = true;
};
