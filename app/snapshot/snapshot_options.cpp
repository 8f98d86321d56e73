// SPDX-License-Identifier: MIT
#include "snapshot_options.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string_view>

#include "figure_code.h"
#include "png_file.h"
#include "screen_runtime.h"
#include "utf8.h"

namespace {

// The one number syntax of --scale and --pointer: decimal, as in 2, -3.5,
// .5 or 1e2, with nothing around it (no spaces, no hexadecimal, no
// infinity); false for anything else and for what overflows a double.
bool parseNumber(std::string_view text, double& value) {
    // Index of the next unread character. The checks below walk the text once by the grammar, and
    // strtod sees it only after it has passed.
    std::size_t i = 0;
    // Moves i past a run of digits and returns how many there were, so 0 tells the caller that
    // none stood there.
    const auto digits = [&] {
        const std::size_t from = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            ++i;
        }
        return i - from;
    };
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        ++i;
    }
    // Digits before and after the point are counted together: ".5" gives 0 + 1 and "5." gives 1 +
    // 0, and both pass. A lone "." or sign gives 0 and is refused.
    std::size_t mantissa = digits();
    if (i < text.size() && text[i] == '.') {
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0) {
        return false;
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            ++i;
        }
        // strtod would read "1e" as 1 and quietly leave the "e" over, so an exponent without
        // digits has to be caught here.
        if (digits() == 0) {
            return false;
        }
    }
    // Anything left over makes the text invalid. In "0x10" the walk stops at the x with i at 1.
    // Without this check strtod would read it as hexadecimal, and its null end pointer would hide
    // a tail such as "2px".
    if (i != text.size()) {
        return false;
    }
    // strtod needs a terminated string, and the view may be a slice of a longer one, such as the
    // "492" that parsePointer cuts from "492,143".
    const std::string copy(text);
    // strtod reports a range error through errno but does not clear it on success, so an old error
    // would make a good number fail. "1e999" sets it and is refused. value has been written by
    // then, so callers may use it only when the result is true.
    errno = 0;
    value = std::strtod(copy.c_str(), nullptr);
    return errno == 0 && std::isfinite(value);
}

// Both limits are allowed: 1 and 16 pass, 0.5 and 16.5 do not. The number goes into a local first,
// so a refused text leaves scale as it was.
bool parseScale(const std::string& text, double& scale) {
    double value = 0;
    if (!parseNumber(text, value) || value < 1.0 || value > 16.0) {
        return false;
    }
    scale = value;
    return true;
}

// 0 means "not an arrow". keyFor tests the result as a truth value, so no arrow may have the key
// code 0.
char arrowCode(char32_t c) {
    switch (c) {
        case U'→':
            return key_code::right;
        case U'←':
            return key_code::left;
        case U'↑':
            return key_code::up;
        case U'↓':
            return key_code::down;
        default:
            return 0;
    }
}

// Puts the keys of a figure code before every key given so far, the
// steps after them moving along.
bool startAtFigure(const std::string& option, const std::string& code, SnapshotOptions& o,
                   std::string& error) {
    // --figure and --figure-of both come through here, so a second start is refused whichever of
    // them gave the first. Otherwise its keys would be put in front of the first figure's.
    if (!o.figure.empty()) {
        error = option + ": the figure to start at is given once (--figure or --figure-of)";
        return false;
    }
    // Decoding comes before any change to o, so a refused code leaves the keys and steps
    // untouched.
    const DecodedFigure decoded = decodeFigureCode(code);
    if (!decoded.error.empty()) {
        error = option + ": " + decoded.error;
        return false;
    }
    o.figure = code;
    o.keys.insert(0, decoded.keys);
    // The positions in steps count from the front of o.keys, so they shift by what was inserted.
    // With --keys 53, a --pointer and then --figure 1R3DA (five keys), the pointer's steps go from
    // 2 to 7. Steps added later already count the figure's keys.
    for (ScriptStep& step : o.steps) {
        step.afterKeys += decoded.keys.size();
    }
    return true;
}

}  // namespace

bool keyFor(char32_t c, char& key, std::string& error) {
    // The arrows come first because their code points lie above U+00FF and would be refused below.
    if (const char arrow = arrowCode(c)) {
        key = arrow;
    } else if (c <= 0xFF) {
        // The key is the code point as one byte, not its UTF-8 form: U+00E9 takes two bytes in the
        // text but becomes the byte 0xE9. Where char is signed that is negative, so convert
        // through unsigned char before using the key as a number, as run() does for the trace.
        key = static_cast<char>(c);
    } else {
        char code[16];
        // At least four digits are printed, so the euro sign is named U+20AC. The 16 bytes hold
        // "U+", up to eight hexadecimal digits and the terminator. The message names no option,
        // because parseKeys and KeysFile::fail each put their own in front.
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
        error = std::string("no key types the character ") + code +
                "; use single-byte characters and the arrows → ← ↑ ↓";
        return false;
    }
    return true;
}

bool parseKeys(const std::string& text, std::string& keys, std::string& error) {
    if (!isValidUtf8(text)) {
        error = "--keys: the key text is not valid UTF-8";
        return false;
    }
    // Unlike in a --keys-file, a line break here is a key like any other character up to U+00FF.
    // Keys before a refused character have already been added, so on failure the caller must give
    // up the whole result.
    for (const char32_t c : decodeUtf8(text)) {
        char key;
        if (!keyFor(c, key, error)) {
            error = "--keys: " + error;
            return false;
        }
        keys += key;
    }
    return true;
}

bool parsePointer(const std::string& text, std::size_t afterKeys, std::vector<ScriptStep>& steps,
                  std::string& error) {
    using Kind = PointerAction::Kind;
    // Any run of white space separates the words. Text without words adds no steps and succeeds.
    std::istringstream words(text);
    std::string verb;
    double x = 0, y = 0;  // where the pointer is: a release happens there
    // Reads x and y when it is called, so an action without a point of its own takes the last one
    // parsed: in "press 492,143 move 520,220 release" the release happens at 520,220. The actions
    // of one option share afterKeys, and their order in steps keeps them apart.
    const auto add = [&](Kind kind) { steps.push_back({afterKeys, PointerAction{kind, x, y}}); };
    while (words >> verb) {
        const bool placed = verb == "press" || verb == "move" || verb == "tap";
        if (!placed && verb != "release" && verb != "cancel") {
            error = "--pointer: " + quotedForMessage(verb) +
                    " is not press, move, release, cancel or tap";
            return false;
        }
        if (placed) {
            std::string point;
            // A missing word counts as a missing comma. The point must be one word: "492, 143"
            // leaves nothing after the comma and is refused. In "1,2,3" the split at the first
            // comma leaves "2,3", which is no number.
            const auto comma = (words >> point) ? point.find(',') : std::string::npos;
            if (comma == std::string::npos ||
                !parseNumber(std::string_view(point).substr(0, comma), x) ||
                !parseNumber(std::string_view(point).substr(comma + 1), y)) {
                error =
                    "--pointer: " + verb + " needs a point X,Y in units of the 640 x 430 screen";
                return false;
            }
        }
        // A tap passes both this test and the release test below. Their order puts the press
        // before the release, at the same point.
        if (verb == "press" || verb == "tap") {
            add(Kind::press);
        }
        if (verb == "move") {
            add(Kind::move);
        }
        if (verb == "release" || verb == "tap") {
            add(Kind::release);
        }
        if (verb == "cancel") {
            add(Kind::cancel);
        }
    }
    return true;
}

std::deque<ScriptInput> scriptOf(const SnapshotOptions& options, std::deque<KeySource> files) {
    std::deque<ScriptInput> script;
    std::size_t placed = 0;  // keys of --keys in the script so far
    // Adds a source for the keys from placed up to end, and nothing when that range is empty, as
    // between two steps with no keys between them.
    const auto keysUpTo = [&](std::size_t end) {
        if (end > placed) {
            // The source refers to options.keys instead of copying it, so the options must outlive
            // the script and their keys must not change meanwhile. next starts as a copy of
            // placed, which moves on below, and then counts inside this source alone.
            script.emplace_back(KeySource(
                [&keys = options.keys, next = placed, end]() mutable -> std::optional<std::string> {
                    if (next == end) {
                        return std::nullopt;
                    }
                    return std::string(1, keys[next++]);
                }));
            placed = end;
        }
    };
    // Relies on afterKeys never falling from one step to the next, which holds because steps are
    // added while the keys only grow. --keys 5 --pointer 'tap 430,40' --keys 3 gives keys "53" and
    // two steps at 1, so the script is key 5, press, release, key 3.
    for (const ScriptStep& step : options.steps) {
        keysUpTo(step.afterKeys);
        if (const auto* action = std::get_if<PointerAction>(&step.what)) {
            script.emplace_back(*action);
        } else {
            // files must hold one source for each file step, in the same order, since front() on
            // an empty deque is undefined. run() fills it in a loop over the same steps.
            script.emplace_back(std::move(files.front()));
            files.pop_front();
        }
    }
    // The keys given after the last step, or all of them when there are no steps.
    keysUpTo(options.keys.size());
    return script;
}

ParsedOptions parseSnapshotOptions(const std::vector<std::string>& arguments) {
    ParsedOptions parsed;
    SnapshotOptions& o = parsed.options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        // Takes the next argument as it stands and moves i past it, even if it looks like an
        // option: --keys --trace presses the characters of "--trace". An empty value is accepted
        // here, so options that cannot use one check for it themselves.
        const auto value = [&](std::string& out) {
            if (i + 1 >= arguments.size()) {
                parsed.error = option + " needs a value";
                return false;
            }
            out = arguments[++i];
            return true;
        };
        std::string text;
        if (option == "--help" || option == "-h") {
            o.help = true;
        } else if (option == "--version") {
            o.version = true;
        } else if (option == "--trace") {
            o.trace = true;
        } else if (option == "--ops") {
            o.ops = true;
            o.trace = true;
        } else if (option == "--print-figure") {
            o.printFigure = true;
        } else if (option == "--figure") {
            if (!value(text) || !startAtFigure(option, text, o, parsed.error)) {
                return parsed;
            }
        } else if (option == "--figure-of") {
            if (!value(text)) {
                return parsed;
            }
            const FigureOfPicture picture = readFigureOfPicture(text);
            if (!picture.error.empty()) {
                parsed.error = "--figure-of: " + picture.error;
                return parsed;
            }
            if (!startAtFigure(option, picture.code, o, parsed.error)) {
                return parsed;
            }
        } else if (option == "--keys") {
            if (!value(text) || !parseKeys(text, o.keys, parsed.error)) {
                return parsed;
            }
        } else if (option == "--pointer") {
            // The number of keys so far fixes the place of these actions among them, so keys from
            // a later --keys come after.
            if (!value(text) || !parsePointer(text, o.keys.size(), o.steps, parsed.error)) {
                return parsed;
            }
        } else if (option == "--keys-file") {
            if (!value(text)) {
                return parsed;
            }
            if (text.empty()) {
                parsed.error = "--keys-file needs a file name, or - for standard input";
                return parsed;
            }
            // Only the name is kept here; run() opens the file before anything is drawn.
            o.steps.push_back({o.keys.size(), text});
        } else if (option == "--scale") {
            if (!value(text)) {
                return parsed;
            }
            if (!parseScale(text, o.scale)) {
                parsed.error =
                    "--scale: " + quotedForMessage(text) + " is not a number from 1 to 16";
                return parsed;
            }
        } else if (option == "--png") {
            if (!value(o.pngFile)) {
                return parsed;
            }
            // An empty pngFile means that no picture is wanted, so an empty name would otherwise
            // drop the request without a word.
            if (o.pngFile.empty()) {
                parsed.error = "--png needs a file name";
                return parsed;
            }
        } else {
            parsed.error = "unknown option " + quotedForMessage(option) + " (see --help)";
            return parsed;
        }
    }
    // Has to wait until all arguments are read, since the options come in any order. Keys alone
    // are not enough, because their result would go nowhere. --help does not end the loop, so a
    // bad argument after it is still reported.
    if (!o.help && !o.version && !o.trace && !o.printFigure && o.pngFile.empty()) {
        parsed.error =
            "nothing to do: give --png FILE, --trace, --ops or --print-figure (see --help)";
    }
    return parsed;
}

// The extern declaration in the header gives this constant external linkage; a const at namespace
// scope would otherwise be local to its source file. The limits 1 to 16 and the 640 x 430 screen
// are also written out in parseScale and the messages above, so change them together.
const char* const kSnapshotHelp =
    R"(Usage: twocircles-snapshot [--figure CODE | --figure-of PICTURE]
                           [--keys TEXT] [--keys-file FILE] [--pointer ACTIONS]
                           [--png FILE [--scale S]] [--trace] [--ops]
                           [--print-figure]

Runs the two-circles demonstration without a window, presses the given keys
one by one, each after the previous one has been fully handled, and writes
what the screen shows and what the demonstration did.

Options:
  --figure CODE
                start at the figure of a figure code (what twocircles
                copies with Ctrl+C, or the page's link after its #): its
                keys are pressed first, wherever the option is given
  --figure-of PICTURE
                start at the figure a PNG saved by twocircles, its page or
                this tool carries
  --keys TEXT   the keys to press, one character each: → ← move P′ and ↑ ↓
                move Q′ (the arrow keys), 4 6 move circle B left and right,
                2 8 shrink and grow it, 5 auxiliary lines, 3 hint, 9 start
                over, 1 quit (asks first: then 1 quits, 9 starts over); any
                other character up to U+00FF is pressed as itself
  --keys-file FILE
                the keys to press, read from FILE (- for standard input)
                as they are needed, so that a script may be of any length;
                the same characters as --keys, and line breaks, which are
                not keys; a byte-order mark at its start is skipped
  --pointer ACTIONS
                a mouse, finger or pen, at logical coordinates X,Y of the
                640 x 430 screen (x to the right, y down; decimal numbers,
                as for --scale): "press X,Y",
                "move X,Y", "release", "cancel" and "tap X,Y", separated by
                spaces. A drag of P′, Q′, circle B's outline or its inside
                hands out the program's own keys, one per step, until the
                figure is as near the pointer as its steps and limits allow;
                a tap on 終了＝１, 最初へ＝９, 助言＝３, 補助線＝５ or, at the
                quit prompt, Ｙ＝１, はじめに＝９ presses that key.
                --keys, --keys-file and --pointer may be given more than
                once: the keys and the actions are carried out in the
                order given
  --png FILE    write the screen after the last key as a PNG picture;
                FILE appears only once the picture is whole (a run that
                does not finish leaves nothing behind); FILE must be new
                or a regular file: a symbolic link to a regular file is
                replaced by the picture, the file it points to untouched;
                FILE may not be the font nor a --keys-file
  --scale S     device scale of the picture, any decimal number from 1 to 16
                (default 1: 640 x 430 pixels; a window of W x H pixels
                shows scale min(W / 640, H / 430))
  --trace       print one JSON object per line: the start, then one per key,
                with the key code, the mode (loop, prompt or ended) and
                every field of the figure state; keys pressed after the
                demonstration has ended change nothing but still get a line;
                the last line also holds "figure", the figure's code
  --print-figure
                print the code of the figure after the last key (the keys
                taken since the last start: a drag's steps included, keys
                1 and 9 and those the program discarded not)
  --ops         like --trace, and list the screen operations of each step
  -h, --help    show this help
  --version     show the version

Only --png needs a font: IPAGothic, else any Japanese font; the environment
variable TWOCIRCLES_FONT names a font file to use instead.

Exit status: 0 on success; 1 when memory runs out; 2 on a bad argument, a
figure code that is refused, a PICTURE that carries none, a missing font,
a file or standard output that cannot be read or written, or a --png FILE
that is the font or a --keys-file.

Examples:
  twocircles-snapshot --png start.png
      the start screen, 640 x 430
  twocircles-snapshot --keys 53 --scale 2 --png lines.png
      auxiliary lines and the hint, 1280 x 860, for a worksheet
  twocircles-snapshot --figure 1R5D3A --png figure.png
      the figure of a code (→ 5 times, ↓ 3 times, then 5)
  twocircles-snapshot --keys '→→→↓5' --print-figure
      the code of those keys: 1R3DA
  twocircles-snapshot --keys '→→→↓' --trace
      the figure state after each of four arrow keys
  twocircles-snapshot --keys 19 --ops
      the quit prompt, then start over, with every screen operation
  twocircles-snapshot --pointer 'press 492,143 move 520,220 release' --trace
      P′ dragged to the right of circle B: the arrow keys that took it there
  twocircles-snapshot --pointer 'tap 430,40' --keys 3 --png lines.png
      a tap on 補助線＝５, then the hint
)";
