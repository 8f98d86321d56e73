#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

#include "input_script.h"

// A pointer action of --pointer, after the first afterKeys keys of --keys.
struct PointerStep {
    std::size_t afterKeys;
    PointerAction action;
};

// What twocircles-snapshot was asked to do.
struct SnapshotOptions {
    std::vector<std::string> keys;  // one key string each, in the order pressed
    std::vector<PointerStep> pointer;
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

// Turns the text of --keys into key strings, added to `keys`: the arrows
// stand for the arrow keys' codes, every other character for itself. Fails
// on text that is not UTF-8 and on characters no key produces.
bool parseKeys(const std::string& text, std::vector<std::string>& keys, std::string& error);

// Turns the text of --pointer into actions, added to `steps` after the
// keys given so far: "press X,Y", "move X,Y", "release", "cancel" and
// "tap X,Y" (a press and a release at one point), separated by spaces, at
// logical coordinates of the 640 x 430 screen.
bool parsePointer(const std::string& text, std::size_t afterKeys, std::vector<PointerStep>& steps,
                  std::string& error);

// The keys and pointer actions in the order they were given.
std::deque<ScriptInput> scriptOf(const SnapshotOptions& options);

extern const char* const kSnapshotHelp;
