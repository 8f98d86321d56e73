#pragma once

#include <string>

#include "canvas.h"

// A PNG file that appears under its name only once it has been written in
// full: the picture goes to a temporary file beside it, renamed over the
// name at the end. A name that is a symbolic link is replaced by the
// picture; the file it pointed to stays as it was. Nothing of a run that
// does not finish stays behind: the temporary goes on every error, when
// the object is destroyed uncommitted, and on SIGINT, SIGTERM, SIGHUP,
// SIGQUIT, SIGPIPE and SIGXFSZ (after which the signal takes its course).
class PendingPng {
public:
    // Refuses a name that exists and is not a regular file (nor a link to
    // one), and creates the temporary file; check ok() and error().
    explicit PendingPng(std::string path);
    ~PendingPng();
    PendingPng(const PendingPng&) = delete;
    PendingPng& operator=(const PendingPng&) = delete;

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }

    // Writes the shown picture, row by row from the canvas's planes, and
    // renames the file into place. Throws std::bad_alloc when libpng runs
    // out of memory, with the temporary removed.
    bool commit(const Canvas& canvas);

private:
    void fail(int error);
    void discard();

    std::string path_;
    std::string temporary_;
    int descriptor_ = -1;
    std::string error_;
};
