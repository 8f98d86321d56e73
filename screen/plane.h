#pragma once

#include <cstdint>
#include <vector>

// A rectangle of palette indices in device pixels.
class Plane {
public:
    Plane(int width, int height, std::uint8_t fill)
        : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height, fill) {}

    int width() const { return width_; }
    int height() const { return height_; }

    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    std::uint8_t at(int x, int y) const { return pixels_[index(x, y)]; }
    void set(int x, int y, std::uint8_t value) { pixels_[index(x, y)] = value; }

    // The pixels of row y, for loops that write many of them: a pointer held
    // in a local is not reloaded after every byte stored.
    std::uint8_t* row(int y) { return pixels_.data() + index(0, y); }

    // Sets the pixels [x0, x1] of row y; the caller has clipped the span.
    void fillSpan(int y, int x0, int x1, std::uint8_t value);
    void fill(std::uint8_t value);

    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    friend bool operator==(const Plane&, const Plane&) = default;

private:
    std::size_t index(int x, int y) const { return static_cast<std::size_t>(y) * width_ + x; }

    int width_;
    int height_;
    std::vector<std::uint8_t> pixels_;
};
