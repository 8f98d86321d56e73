// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <variant>
#include <vector>

#include "input_script.h"

// A pointer action of --pointer, or the name of a --keys-file, after the
// first afterKeys keys of --keys.
struct ScriptStep {
    std::size_t afterKeys;
    std::variant<PointerAction, std::string> what;
};

// What twocircles-snapshot was asked to do.
struct SnapshotOptions {
    // The keys of --figure (first, wherever it was given) and of --keys,
    // one byte each, in the order pressed.
    std::string keys;
    std::vector<ScriptStep> steps;
    double scale = 1.0;
    std::string pngFile;  // empty: no picture
    std::string figure;   // --figure or --figure-of: the code its keys came from
    bool printFigure = false;
    bool trace = false;
    bool ops = false;
    bool help = false;
    bool version = false;
};

struct ParsedOptions {
    SnapshotOptions options;
    std::string error;  // non-empty: the one line to report
};

ParsedOptions parseSnapshotOptions(const std::vector<std::string>& arguments);

// The key a character of a key text stands for: the arrows for the arrow
// keys' codes, every other character up to U+00FF for itself; or the end
// of the message that says why no key types it.
bool keyFor(char32_t c, char& key, std::string& error);

// Turns the text of --keys into keys, one byte each, added to `keys`. Fails
// on text that is not UTF-8 and on characters no key produces.
bool parseKeys(const std::string& text, std::string& keys, std::string& error);

// Turns the text of --pointer into actions, added to `steps` after the
// keys given so far: "press X,Y", "move X,Y", "release", "cancel" and
// "tap X,Y" (a press and a release at one point), separated by spaces, at
// logical coordinates of the 640 x 430 screen.
bool parsePointer(const std::string& text, std::size_t afterKeys, std::vector<ScriptStep>& steps,
                  std::string& error);

// The keys, pointer actions and key files in the order they were given;
// `files` reads the --keys-file steps, in their order. The keys stay in
// the options, one byte each, and are handed out from there.
std::deque<ScriptInput> scriptOf(const SnapshotOptions& options, std::deque<KeySource> files);

extern const char* const kSnapshotHelp;
