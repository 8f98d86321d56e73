// SPDX-License-Identifier: MIT
#pragma once

#include <stdexcept>
#include <string>

// Why a font could not be used: the one line to show the user.
class FontError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The package that brings the font the program is made for.
inline constexpr const char* kFontPackage = "fonts-ipafont-gothic";

// A font file opened for reading, only when it is a regular file: a FIFO
// or a device would block or never end. Throws FontError.
class FontFile {
public:
    explicit FontFile(const std::string& path);
    ~FontFile();
    FontFile(const FontFile&) = delete;
    FontFile& operator=(const FontFile&) = delete;

    int descriptor() const { return descriptor_; }
    unsigned long size() const { return size_; }
    const std::string& path() const { return path_; }

private:
    std::string path_;
    int descriptor_ = -1;
    unsigned long size_ = 0;
};
