/*
 * Writes a canvas as a PNG under a temporary name and renames it into place at the end, so an
 * unfinished picture does not appear under the wanted name. The constructor creates the temporary,
 * commit fills and renames it, and the destructor removes it if commit never took over the
 * descriptor.
 */
#include "png_file.h"

#include <png.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

bool writePng(std::FILE* file, const Canvas& canvas) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) {
        return false;
    }
    png_infop info = png_create_info_struct(png);
    std::vector<std::uint32_t> rgb;
    canvas.composeRgb(rgb);
    // Both vectors are built before setjmp: a jump back from libpng then skips no constructor or
    // destructor of theirs.
    std::vector<png_byte> row(static_cast<std::size_t>(canvas.width()) * 3);
    // libpng reports write errors by jumping back here.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(canvas.width()),
                 static_cast<png_uint_32>(canvas.height()), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            const std::uint32_t c = rgb[static_cast<std::size_t>(y) * canvas.width() + x];
            // The cast keeps the low eight bits after each shift: 0x336699 gives 0x33, 0x66 and
            // 0x99.
            row[3 * x] = static_cast<png_byte>(c >> 16);
            row[3 * x + 1] = static_cast<png_byte>(c >> 8);
            row[3 * x + 2] = static_cast<png_byte>(c);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

PendingPng::PendingPng(std::string path) : path_(std::move(path)) {
    temporary_ = path_ + ".XXXXXX";
    // mkstemp replaces the six X in place, so temporary_ holds the real name from here on.
    descriptor_ = mkstemp(temporary_.data());
    if (descriptor_ < 0) {
        error_ = "cannot write " + path_ + ": " + std::strerror(errno);
    }
}

PendingPng::~PendingPng() {
    if (descriptor_ >= 0) {
        close(descriptor_);
        unlink(temporary_.c_str());
    }
}

bool PendingPng::commit(const Canvas& canvas) {
    std::FILE* file = fdopen(descriptor_, "wb");
    if (!file) {
        error_ = "cannot write " + path_ + ": " + std::strerror(errno);
        return false;
    }
    // The stream now owns the descriptor and fclose will close it; -1 keeps the destructor from
    // closing it again.
    descriptor_ = -1;
    const bool written = writePng(file, canvas);
    const bool closed = std::fclose(file) == 0;
    // mkstemp makes the file private; a picture is for everyone to read.
    const mode_t mask = umask(0);
    // umask can only be read by setting it, hence the two calls. A mask of 022 gives mode 0644.
    umask(mask);
    chmod(temporary_.c_str(), 0666 & ~mask);
    // The rename is tried only after a full write and a close that flushed without error.
    if (!written || !closed || std::rename(temporary_.c_str(), path_.c_str()) != 0) {
        error_ = "cannot write " + path_ + ": " + std::strerror(errno);
        unlink(temporary_.c_str());
        return false;
    }
    return true;
}
