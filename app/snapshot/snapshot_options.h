#pragma once

#include <string>
#include <vector>

// What twocircles-snapshot was asked to do.
struct SnapshotOptions {
    std::vector<std::string> keys;  // one key string each, in the order pressed
    double scale = 1.0;
    std::string pngFile;  // empty: no picture
    bool trace = false;
    bool ops = false;
    bool help = false;
};

struct ParsedOptions {
    SnapshotOptions options;
    std::string error;  // non-empty: the one line to report
};

ParsedOptions parseSnapshotOptions(const std::vector<std::string>& arguments);

// Turns the text of --keys into key strings: the arrows stand for the arrow
// keys' codes, every other character for itself. Fails on text that is not
// UTF-8 and on characters no key produces.
bool parseKeys(const std::string& text, std::vector<std::string>& keys, std::string& error);

extern const char* const kSnapshotHelp;
