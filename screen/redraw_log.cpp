// SPDX-License-Identifier: MIT
#include "redraw_log.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include "canvas.h"
#include "palette.h"
#include "utf8.h"

namespace {

// How far past an operation's own coordinates its pixels may reach, in
// canvas units at scale 1: a pen of round(s) pixels is at most 4/3 of a
// unit wide at scale s >= 1, and flooring to pixels adds at most one more.
constexpr double kMargin = 3.0;

constexpr double kInfinity = std::numeric_limits<double>::infinity();

bool isGraphics(const std::string& name) {
    return name == "line" || name == "fillBox" || name == "circle" || name == "symbol";
}

template <typename T>
void appendBytes(std::string& out, const T& value) {
    char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    out.append(bytes, sizeof(T));
}

}  // namespace

bool RedrawLog::Bounds::meets(const Bounds& other) const {
    return !(right < other.left || other.right < left || bottom < other.top || other.bottom < top);
}

bool RedrawLog::Reach::meets(const Bounds& box) const {
    if (kind == Kind::ring) {
        // The nearest and the farthest point of the box from the centre
        // against the ring between radius - margin and radius + margin.
        const double nearX = std::clamp(x1, box.left, box.right) - x1;
        const double nearY = std::clamp(y1, box.top, box.bottom) - y1;
        const double farX = std::max(std::abs(box.left - x1), std::abs(box.right - x1));
        const double farY = std::max(std::abs(box.top - y1), std::abs(box.bottom - y1));
        return std::hypot(nearX, nearY) <= x2 + kMargin && std::hypot(farX, farY) >= x2 - kMargin;
    }
    if (kind == Kind::segment) {
        // Whether some of the segment lies in the box widened by the margin
        // (Liang-Barsky clipping).
        const double dx = x2 - x1;
        const double dy = y2 - y1;
        double enter = 0.0;
        double leave = 1.0;
        const auto clip = [&](double p, double q) {
            if (p == 0.0) {
                return q >= 0.0;
            }
            const double t = q / p;
            if (p < 0.0) {
                enter = std::max(enter, t);
            } else {
                leave = std::min(leave, t);
            }
            return enter <= leave;
        };
        return clip(-dx, x1 - (box.left - kMargin)) && clip(dx, (box.right + kMargin) - x1) &&
               clip(-dy, y1 - (box.top - kMargin)) && clip(dy, (box.bottom + kMargin) - y1);
    }
    return true;  // its bounds meet the box: no closer judgement
}

void RedrawLog::restart() {
    entries_.clear();
    byShape_.clear();
    live_ = 0;
    compactAt_ = 64;
    complete_ = true;
    if (!(window_ == Window{})) {
        entries_.emplace_back(ScreenOp::setWindow(window_.x1, window_.y1, window_.x2, window_.y2));
        ++live_;
    }
}

void RedrawLog::keep(const ScreenOp& op) {
    const auto number = [&op](std::size_t i) { return std::get<float>(op.arguments[i]); };
    if (op.name == "clearScreen") {
        restart();
    } else if (op.name == "setWindow") {
        const float x1 = number(0), y1 = number(1), x2 = number(2), y2 = number(3);
        const double kx = Canvas::kLogicalWidth / (double{x2} - x1);
        const double ky = Canvas::kLogicalHeight / (double{y2} - y1);
        // The same test as CanvasScreen::setWindow: a window it refuses
        // changes nothing.
        if (!std::isfinite(kx) || !std::isfinite(ky) || kx == 0.0 || ky == 0.0 ||
            !std::isfinite(x1) || !std::isfinite(y1)) {
            return;
        }
        window_ = {x1, y1, x2, y2};
        if (!complete_) {
            return;
        }
        if (!entries_.empty() && entries_.back().op.name == "setWindow") {
            entries_.back().op = op;
        } else {
            entries_.emplace_back(op);
            ++live_;
        }
    } else if (op.name == "locate" || op.name == "print") {
        if (complete_) {
            entries_.emplace_back(op);
            ++live_;
        }
    } else if (op.name == "lineTo") {
        keepGraphics(
            ScreenOp::line(penX_, penY_, number(0), number(1), std::get<int>(op.arguments[2])));
    } else if (isGraphics(op.name)) {
        keepGraphics(op);
    }
    if (live_ > kMaxOperations) {
        entries_.clear();
        byShape_.clear();
        live_ = 0;
        complete_ = false;
    }
}

void RedrawLog::keepGraphics(ScreenOp op) {
    if (op.name == "line") {
        penX_ = std::get<float>(op.arguments[2]);
        penY_ = std::get<float>(op.arguments[3]);
    }
    if (!complete_) {
        return;
    }
    Entry entry(std::move(op));
    entry.graphics = true;
    entry.blank = paletteIndex(std::get<int>(entry.op.arguments.back())) == 0;
    entry.bounds = boundsOf(entry.op);
    entry.reach = reachOf(entry.op);
    entry.shape = shapeOf(entry.op);
    if (const auto found = byShape_.find(entry.shape); found != byShape_.end()) {
        entries_[found->second].live = false;
        --live_;
        byShape_.erase(found);
    }
    if (entry.op.name == "fillBox") {
        paintOverInside(entry.op);
    }
    if (entry.blank && !paintsOver(entry, entries_, entries_.size())) {
        return;
    }
    byShape_.emplace(entry.shape, entries_.size());
    entries_.push_back(std::move(entry));
    ++live_;
    if (entries_.size() >= compactAt_) {
        compact();
    }
}

// A box covers every pixel from its first corner's to its far corner's at
// any scale: whatever lies wholly inside it, margin and all, is painted over.
void RedrawLog::paintOverInside(const ScreenOp& box) {
    const Bounds outer = boundsOf(box);
    const Bounds inside{outer.left + kMargin, outer.top + kMargin, outer.right - kMargin,
                        outer.bottom - kMargin};
    for (Entry& entry : entries_) {
        if (entry.live && entry.graphics && entry.bounds.left >= inside.left &&
            entry.bounds.right <= inside.right && entry.bounds.top >= inside.top &&
            entry.bounds.bottom <= inside.bottom) {
            entry.live = false;
            --live_;
            byShape_.erase(entry.shape);
        }
    }
}

bool RedrawLog::paintsOver(const Entry& entry, const std::vector<Entry>& earlier,
                           std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const Entry& other = earlier[i];
        if (other.live && other.graphics && !other.blank && other.bounds.meets(entry.bounds) &&
            other.reach.meets(entry.bounds)) {
            return true;
        }
    }
    return false;
}

// Drops what was painted over, and what paints in colour 0 where what it
// painted over has gone since. What paints in colour stays, so each entry
// is judged against the same earlier ones as when it came.
void RedrawLog::compact() {
    std::vector<Entry> kept;
    kept.reserve(live_);
    for (Entry& entry : entries_) {
        if (entry.live &&
            !(entry.graphics && entry.blank && !paintsOver(entry, kept, kept.size()))) {
            kept.push_back(std::move(entry));
        }
    }
    entries_ = std::move(kept);
    live_ = entries_.size();
    byShape_.clear();
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].graphics) {
            byShape_[entries_[i].shape] = i;
        }
    }
    compactAt_ = std::max<std::size_t>(64, 2 * entries_.size());
}

double RedrawLog::Window::scaleX() const {
    return Canvas::kLogicalWidth / (double{x2} - x1);
}

double RedrawLog::Window::scaleY() const {
    return Canvas::kLogicalHeight / (double{y2} - y1);
}

// Where an operation can paint, in canvas units at scale 1 (the coordinate
// window applied), with the margin; everywhere when that cannot be told.
RedrawLog::Bounds RedrawLog::boundsOf(const ScreenOp& op) const {
    const auto number = [&op](std::size_t i) { return double{std::get<float>(op.arguments[i])}; };
    double left, top, right, bottom;
    if (op.name == "circle") {
        const double x = window_.toX(number(0)), y = window_.toY(number(1));
        const double reach = std::abs(number(2) * window_.scaleX());
        left = x - reach, right = x + reach, top = y - reach, bottom = y + reach;
    } else if (op.name == "symbol") {
        int columns = 0;
        for (const char32_t c : decodeUtf8(std::get<std::string>(op.arguments[2]))) {
            columns += c < 0x80 ? 1 : 2;
        }
        // Glyph cells keep their size whatever the window; only where they
        // start follows it.
        const double first = window_.toX(number(0));
        const double last = window_.toX(number(0) + 8.0 * columns);
        left = std::min(first, last), right = std::max(first, last) + 16.0;
        top = window_.toY(number(1)), bottom = top + 16.0;
    } else {  // line, fillBox: two corners
        const double x1 = window_.toX(number(0)), x2 = window_.toX(number(2));
        const double y1 = window_.toY(number(1)), y2 = window_.toY(number(3));
        left = std::min(x1, x2), right = std::max(x1, x2);
        top = std::min(y1, y2), bottom = std::max(y1, y2);
    }
    Bounds bounds{left - kMargin, top - kMargin, right + kMargin, bottom + kMargin};
    if (std::isnan(bounds.left) || std::isnan(bounds.top) || std::isnan(bounds.right) ||
        std::isnan(bounds.bottom)) {
        return {-kInfinity, -kInfinity, kInfinity, kInfinity};
    }
    return bounds;
}

RedrawLog::Reach RedrawLog::reachOf(const ScreenOp& op) const {
    const auto number = [&op](std::size_t i) { return double{std::get<float>(op.arguments[i])}; };
    Reach reach;
    if (op.name == "circle") {
        // CanvasScreen scales the radius by the window's x scale alone.
        reach = {Reach::Kind::ring, window_.toX(number(0)), window_.toY(number(1)),
                 std::abs(number(2) * window_.scaleX()), 0};
    } else if (op.name == "line") {
        reach = {Reach::Kind::segment, window_.toX(number(0)), window_.toY(number(1)),
                 window_.toX(number(2)), window_.toY(number(3))};
    }
    if (!std::isfinite(reach.x1) || !std::isfinite(reach.y1) || !std::isfinite(reach.x2) ||
        !std::isfinite(reach.y2)) {
        reach.kind = Reach::Kind::bounds;
    }
    return reach;
}

// The name, every argument but the colour, and the coordinate window: two
// operations of one shape paint the very same pixels, in whatever colour.
std::string RedrawLog::shapeOf(const ScreenOp& op) const {
    std::string shape = op.name;
    shape.push_back('\0');
    for (std::size_t i = 0; i + 1 < op.arguments.size(); ++i) {
        std::visit(
            [&shape](const auto& value) {
                if constexpr (std::is_same_v<std::decay_t<decltype(value)>, std::string>) {
                    appendBytes(shape, value.size());
                    shape += value;
                } else {
                    appendBytes(shape, value);
                }
            },
            op.arguments[i]);
    }
    appendBytes(shape, window_);
    return shape;
}

void RedrawLog::replay(ScreenRuntime& screen) const {
    for (const Entry& entry : entries_) {
        if (entry.live) {
            ::replay(entry.op, screen);
        }
    }
}
