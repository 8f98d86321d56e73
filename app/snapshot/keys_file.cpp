// SPDX-License-Identifier: MIT
#include "keys_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "snapshot_options.h"
#include "utf8.h"

namespace {

constexpr std::size_t kChunk = 4096;

// Where the last character of `bytes` starts if it is not yet whole,
// else bytes.size(): what may only be cut off by the end of a read.
std::size_t wholeCharactersEnd(const std::string& bytes) {
    const std::size_t size = bytes.size();
    for (std::size_t back = 1; back <= 4 && back <= size; ++back) {
        const auto byte = static_cast<unsigned char>(bytes[size - back]);
        if ((byte & 0xC0) == 0x80) {
            continue;  // a continuation byte: the lead is further back
        }
        const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        return length > back ? size - back : size;
    }
    return size;
}

}  // namespace

KeysFile::KeysFile(const std::string& path) : name_(quotedForMessage(path)) {
    if (path == "-") {
        descriptor_ = STDIN_FILENO;
        name_ = "standard input";
        return;
    }
    descriptor_ = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor_ < 0) {
        fail(std::strerror(errno));
        return;
    }
    ownDescriptor_ = true;
    struct stat status {};
    if (fstat(descriptor_, &status) == 0 && S_ISDIR(status.st_mode)) {
        fail("it is a folder");
    }
}

KeysFile::~KeysFile() {
    if (ownDescriptor_) {
        close(descriptor_);
    }
}

bool KeysFile::status(struct stat& out) const {
    return descriptor_ >= 0 && fstat(descriptor_, &out) == 0;
}

void KeysFile::fail(const std::string& why) {
    error_ = "--keys-file " + name_ + ": " + why;
    keys_.clear();
}

std::optional<std::string> KeysFile::next() {
    while (keys_.empty()) {
        if (!error_.empty() || atEnd_ || !readMore()) {
            return std::nullopt;
        }
    }
    const char key = keys_.front();
    keys_.pop_front();
    return std::string(1, key);
}

// Reads one chunk and turns its whole characters into keys; false at the
// end of the file or on an error.
bool KeysFile::readMore() {
    char chunk[kChunk];
    ssize_t n;
    do {
        n = read(descriptor_, chunk, sizeof chunk);
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
        fail(std::strerror(errno));
        return false;
    }
    if (n == 0) {
        if (!partial_.empty()) {
            fail("the key text is not valid UTF-8");
        }
        atEnd_ = true;
        return false;
    }
    partial_.append(chunk, static_cast<std::size_t>(n));
    const std::size_t end = wholeCharactersEnd(partial_);
    const std::string_view text(partial_.data(), end);
    if (!isValidUtf8(text)) {
        fail("the key text is not valid UTF-8");
        return false;
    }
    for (const char32_t c : decodeUtf8(text)) {
        // Editors may begin a UTF-8 file with a byte-order mark.
        const bool first = atStart_;
        atStart_ = false;
        if (c == U'\n' || c == U'\r' || (first && c == U'\uFEFF')) {
            continue;
        }
        char key;
        std::string why;
        if (!keyFor(c, key, why)) {
            fail(why);
            return false;
        }
        keys_.push_back(key);
    }
    partial_.erase(0, end);
    return true;
}
