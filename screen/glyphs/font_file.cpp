// SPDX-License-Identifier: MIT
#include "font_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "utf8.h"

// Either throws or leaves an open descriptor on a regular file, which the destructor then closes
// untested.
FontFile::FontFile(const std::string& path) : path_(path) {
    // O_NONBLOCK: opening a FIFO for reading waits for a writer otherwise.
    descriptor_ = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor_ < 0) {
        throw FontError("cannot read the font file " + quotedForMessage(path) + ": " +
                        std::strerror(errno));
    }
    struct stat status {};
    // Asks the open descriptor, not the path, so the file checked is the very one read later.
    if (fstat(descriptor_, &status) != 0 || !S_ISREG(status.st_mode)) {
        // The destructor does not run for a constructor that throws, so the descriptor would leak
        // without this.
        close(descriptor_);
        throw FontError("the font file " + quotedForMessage(path) + " is not a regular file");
    }
    // Measured once; FreeTypeGlyphs gives it to FreeType as the stream's length.
    size_ = static_cast<unsigned long>(status.st_size);
}

FontFile::~FontFile() {
    close(descriptor_);
}
