#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

// A rectangle of palette indices in device pixels. It also keeps, row by
// row, which columns changed since forgetChanges(), so that a host can
// show only those.
class Plane {
public:
    // Columns [left, right] of a row; left > right when none.
    struct Span {
        int left, right;
    };

    Plane(int width, int height, std::uint8_t fill)
        : width_(width),
          height_(height),
          pixels_(static_cast<std::size_t>(width) * height, fill),
          changes_(static_cast<std::size_t>(height), Span{0, width - 1}) {}

    int width() const { return width_; }
    int height() const { return height_; }

    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    std::uint8_t at(int x, int y) const { return pixels_[index(x, y)]; }
    void set(int x, int y, std::uint8_t value) {
        pixels_[index(x, y)] = value;
        markChanged(y, x, x);
    }

    // The pixels of row y, for loops that write many of them: a pointer held
    // in a local is not reloaded after every byte stored. Whoever writes
    // through it marks what changed.
    std::uint8_t* row(int y) { return pixels_.data() + index(0, y); }
    void markChanged(int y, int x0, int x1) {
        Span& span = changes_[static_cast<std::size_t>(y)];
        span.left = std::min(span.left, x0);
        span.right = std::max(span.right, x1);
    }

    // Sets the pixels [x0, x1] of row y; the caller has clipped the span.
    void fillSpan(int y, int x0, int x1, std::uint8_t value);
    void fill(std::uint8_t value);

    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    // What changed in each row since the last forgetChanges() (everything
    // at first).
    const std::vector<Span>& changes() const { return changes_; }
    void forgetChanges() { std::fill(changes_.begin(), changes_.end(), Span{width_, -1}); }

    friend bool operator==(const Plane& a, const Plane& b) {
        return a.width_ == b.width_ && a.height_ == b.height_ && a.pixels_ == b.pixels_;
    }

private:
    std::size_t index(int x, int y) const { return static_cast<std::size_t>(y) * width_ + x; }

    int width_;
    int height_;
    std::vector<std::uint8_t> pixels_;
    std::vector<Span> changes_;
};
