// SPDX-License-Identifier: MIT
#pragma once

#include <sys/stat.h>

#include <string>

#include "canvas.h"

// A PNG file that appears under its name only once it has been written in
// full: the picture goes to a file with no name (O_TMPFILE) in the same
// folder, which at the end is linked under a temporary name and renamed
// over the name. A name that is a symbolic link is replaced by the
// picture; the file it pointed to stays as it was. Nothing of a run that
// does not finish stays behind, whatever ends it. Where the file system
// has no unnamed files (or /proc is missing), the picture goes to a named
// temporary beside the name from the start. A named temporary goes on
// every error, when the object is destroyed uncommitted, and on SIGINT,
// SIGTERM, SIGHUP, SIGQUIT, SIGPIPE and SIGXFSZ (after which the signal
// takes its course); only a signal that cannot be caught leaves it.
class PendingPng {
public:
    // Refuses a name that exists and is not a regular file (nor a link to
    // one), and creates the temporary file; check ok() and error().
    explicit PendingPng(std::string path);
    ~PendingPng();
    PendingPng(const PendingPng&) = delete;
    PendingPng& operator=(const PendingPng&) = delete;

    bool ok() const { return error_.empty(); }
    // Whether the name is, through any links, the file `other` describes:
    // the picture would take its place.
    bool wouldReplace(const struct stat& other) const;
    const std::string& error() const { return error_; }

    // Writes the shown picture, row by row from the canvas's planes, with
    // the figure's code in a text chunk (kFigureKeyword) before the pixels
    // (none when the code is empty: a record too long for one), and
    // renames the file into place. Throws std::bad_alloc when libpng
    // runs out of memory, with the temporary removed.
    bool commit(const Canvas& canvas, const std::string& figureCode);

private:
    void fail(int error);
    void discard();
    bool nameUnnamed();

    std::string path_;
    std::string temporary_;
    int descriptor_ = -1;
    bool unnamed_ = false;  // the file has no name yet
    std::string error_;
};

// The keyword of the text chunk that carries the figure's code.
inline constexpr const char* kFigureKeyword = "twocircles figure";

struct FigureOfPicture {
    std::string code;   // the text of the figure's chunk
    std::string error;  // non-empty: the one line that says what is wrong
};

// The figure code a PNG carries, read through the whole file (a text chunk
// may come after the pixels): a file that cannot be read, is no PNG, is
// broken or cut short, or carries no code gets its error instead.
FigureOfPicture readFigureOfPicture(const std::string& path);
