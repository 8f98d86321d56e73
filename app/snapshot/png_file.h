#pragma once

#include <string>

#include "canvas.h"

// A PNG file that appears under its name only once it has been written in
// full: the picture goes to a temporary file beside it, renamed at the end.
class PendingPng {
public:
    // Creates the temporary file; check ok() and error().
    explicit PendingPng(std::string path);
    ~PendingPng();
    PendingPng(const PendingPng&) = delete;
    PendingPng& operator=(const PendingPng&) = delete;

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }

    // Writes the shown picture and renames the file into place.
    bool commit(const Canvas& canvas);

private:
    std::string path_;
    std::string temporary_;
    int descriptor_ = -1;
    std::string error_;
};
