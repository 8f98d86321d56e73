// SPDX-License-Identifier: MIT
#pragma once

#include <sys/stat.h>

#include <deque>
#include <optional>
#include <string>

// The keys of --keys-file, read a little at a time as the program asks for
// them, so that a script of any length runs in the same memory. The text is
// that of --keys; line breaks in it are not keys, so that a long script
// can be written in lines.
class KeysFile {
public:
    // Opens the file, "-" meaning standard input; check error().
    explicit KeysFile(const std::string& path);
    ~KeysFile();
    KeysFile(const KeysFile&) = delete;
    KeysFile& operator=(const KeysFile&) = delete;

    // The next key; nothing at the end of the file or after an error.
    std::optional<std::string> next();

    // Empty, or the one line that says what went wrong.
    const std::string& error() const { return error_; }

    // The file it reads, as fstat tells it; false when fstat fails.
    bool status(struct stat& out) const;

private:
    bool readMore();
    void fail(const std::string& why);

    std::string name_;  // quoted, for messages
    int descriptor_ = -1;
    bool ownDescriptor_ = false;
    bool atEnd_ = false;
    bool atStart_ = true;  // no character read yet
    std::string partial_;  // the start of a character whose rest is still unread
    std::deque<char> keys_;
    std::string error_;
};
