// SPDX-License-Identifier: MIT
// twocircles-snapshot: the demonstration without a window, driven by keys
// from the command line, for worksheet pictures and for tests.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <deque>
#include <iostream>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>

#include "demonstration.h"
#include "font_locator.h"
#include "freetype_glyphs.h"
#include "input_script.h"
#include "keys_file.h"
#include "png_file.h"
#include "pointer_gestures.h"
#include "program_characters.h"
#include "recording_screen.h"
#include "scripted_screen.h"
#include "snapshot_options.h"
#include "trace_json.h"
#include "utf8.h"

namespace {

constexpr int kBadUse = 2;
constexpr int kFailed = 1;

int fail(const std::string& message) {
    std::cerr << "twocircles-snapshot: " << message << '\n';
    return kBadUse;
}

std::unique_ptr<GlyphSource> glyphsFor(const SnapshotOptions& options, const std::string& font,
                                       std::string& error) {
    if (options.pngFile.empty()) {
        return std::make_unique<BlankGlyphs>(options.scale);
    }
    try {
        return std::make_unique<FreeTypeGlyphs>(font, options.scale, kProgramCharacters);
    } catch (const std::runtime_error& e) {
        error = e.what();
        return nullptr;
    }
}

// Why the picture may not go where it was asked to: onto the font or a
// file of keys, which it would replace; empty when it may.
std::string replacedInput(const PendingPng& png, const std::string& pngFile,
                          const std::string& font, const std::deque<KeysFile>& files) {
    const std::string refusal = "--png " + quotedForMessage(pngFile) + " is ";
    struct stat status {};
    if (stat(font.c_str(), &status) == 0 && png.wouldReplace(status)) {
        return refusal + "the font file, which the picture would replace";
    }
    for (const KeysFile& file : files) {
        if (file.status(status) && png.wouldReplace(status)) {
            return refusal + "a --keys-file, which the picture would replace";
        }
    }
    return {};
}

}  // namespace

// A standard descriptor that is closed would be taken by the next file
// opened: the trace would go into the picture's temporary. Each closed one
// gets /dev/null instead; returns whether standard output was closed.
bool fillClosedStandardDescriptors() {
    const bool outputClosed = fcntl(STDOUT_FILENO, F_GETFD) == -1;
    for (int descriptor = STDIN_FILENO; descriptor <= STDERR_FILENO; ++descriptor) {
        if (fcntl(descriptor, F_GETFD) == -1) {
            // open takes the lowest free descriptor: this one.
            open("/dev/null", descriptor == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        }
    }
    return outputClosed;
}

int run(const SnapshotOptions& options, bool outputClosed) {
    if ((options.trace || options.printFigure) && outputClosed) {
        return fail(std::string("cannot write ") +
                    (options.trace ? "the trace" : "the figure code") +
                    " to standard output: it is closed");
    }
    std::deque<KeysFile> files;
    std::deque<KeySource> sources;
    for (const ScriptStep& step : options.steps) {
        if (const auto* path = std::get_if<std::string>(&step.what)) {
            KeysFile& file = files.emplace_back(*path);
            if (!file.error().empty()) {
                return fail(file.error());
            }
            sources.emplace_back([&file] { return file.next(); });
        }
    }

    std::optional<PendingPng> png;
    if (!options.pngFile.empty()) {
        png.emplace(options.pngFile);
        if (!png->ok()) {
            return fail(png->error());
        }
    }
    std::string font;
    if (png) {
        font = findJapaneseFont(kProgramCharacters);
        if (font.empty()) {
            return fail(kNoFontMessage);
        }
        if (const std::string refusal = replacedInput(*png, options.pngFile, font, files);
            !refusal.empty()) {
            return fail(refusal);
        }
    }
    std::string error;
    const std::unique_ptr<GlyphSource> glyphs = glyphsFor(options, font, error);
    if (!glyphs) {
        return fail(error);
    }

    Canvas canvas(options.scale);
    ScriptedScreen scripted(canvas, *glyphs);
    RecordingScreen recorder(scripted);
    Demonstration demonstration(recorder);

    PointerGestures gestures(demonstration);
    gestures.setPixelsPerUnit(canvas.scale());  // as a window at this scale
    InputScript script(scriptOf(options, std::move(sources)), gestures);
    std::optional<std::string> pressed;  // the key whose step is reported next
    bool started = false;
    // The figure's code goes on the last line only: on every line, a long
    // script's trace would grow with the square of its keys.
    const auto line = [&](std::optional<unsigned char> key, bool last) {
        std::vector<ScreenOp> ops = recorder.takeOps();
        if (options.trace) {
            const std::string* figure =
                last && demonstration.figure().codable() ? &demonstration.figure().code() : nullptr;
            std::cout << traceLine(key, demonstration.mode(), demonstration.state(),
                                   options.ops ? &ops : nullptr, figure)
                      << '\n';
        }
    };
    const auto report = [&] {
        std::optional<unsigned char> key;
        if (started) {
            key = static_cast<unsigned char>((*pressed)[0]);
        }
        started = true;
        pressed = script.next();
        line(key, !pressed);
        if (demonstration.mode() != DemoMode::ended && pressed) {
            scripted.pressKeys({*pressed});
        }
    };
    scripted.onIdle(report);
    demonstration.run();
    // Keys after the end change nothing, but each still has its line.
    while (started && pressed) {
        const auto key = static_cast<unsigned char>((*pressed)[0]);
        pressed = script.next();
        line(key, !pressed);
    }

    const FigureRecord& figure = demonstration.figure();
    if (options.printFigure) {
        if (!figure.codable()) {
            return fail("the figure holds more than " + std::to_string(figure_code::kMaxKeys) +
                        " keys, too many for a figure code");
        }
        std::cout << figure.code() << '\n';
    }
    std::cout.flush();
    if (!std::cout) {
        return fail(options.trace ? "cannot write the trace to standard output"
                                  : "cannot write to standard output");
    }
    for (const KeysFile& file : files) {
        if (!file.error().empty()) {
            return fail(file.error());
        }
    }
    if (png && !png->commit(canvas, figure.codable() ? figure.code() : std::string())) {
        return fail(png->error());
    }
    return 0;
}

int main(int argc, char** argv) {
    // Whatever runs out of memory (the planes at a large scale, a trace
    // line), the run ends with one line, and the destructors on the way
    // out remove an unfinished picture.
    const bool outputClosed = fillClosedStandardDescriptors();
    try {
        const ParsedOptions parsed = parseSnapshotOptions({argv + 1, argv + argc});
        if (!parsed.error.empty()) {
            return fail(parsed.error);
        }
        if (parsed.options.help || parsed.options.version) {
            std::cout << (parsed.options.help ? kSnapshotHelp
                                              : "twocircles-snapshot " TWOCIRCLES_VERSION "\n");
            std::cout.flush();
            if (!std::cout || outputClosed) {
                return fail("cannot write to standard output");
            }
            return 0;
        }
        return run(parsed.options, outputClosed);
    } catch (const std::bad_alloc&) {
        std::cerr << "twocircles-snapshot: out of memory\n";
        return kFailed;
    }
}
