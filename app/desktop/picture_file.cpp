// SPDX-License-Identifier: MIT
#include "picture_file.h"

#include <sys/stat.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <new>
#include <sstream>

#include "png_file.h"

namespace {

// Chooses where a picture goes and writes it there. The picturesFolder without parameters gathers
// the environment and the text of user-dirs.dirs, and the overload picks the folder from them.
// savePicture then finds a free name from the time and hands the writing to PendingPng, putting
// the caller's signal handlers back afterwards. A failed write comes back as a SavedPicture with
// its message.
bool isFolder(const std::string& path) {
    struct stat status {};
    // stat follows links, so a link to a folder counts.
    return !path.empty() && stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool exists(const std::string& path) {
    struct stat status {};
    // lstat does not follow links: a dangling link still counts as a taken name and is not
    // replaced.
    return lstat(path.c_str(), &status) == 0;
}

// A value of user-dirs.dirs: "$HOME/Pictures" or "/absolute", quoted.
std::string valueOf(std::string_view text, const std::string& home) {
    // A lone quote is both front and back, hence the size test.
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
        text = text.substr(1, text.size() - 2);
    }
    if (text.starts_with("$HOME")) {
        return home + std::string(text.substr(5));
    }
    // A relative value becomes empty, which isFolder rejects, so the search moves on.
    return text.starts_with('/') ? std::string(text) : std::string();
}

}  // namespace

std::string picturesFolder(std::string_view userDirs, const char* fromEnvironment,
                           const std::string& home) {
    constexpr std::string_view key = "XDG_PICTURES_DIR=";
    std::string fromFile;
    std::istringstream lines{std::string(userDirs)};
    for (std::string line; std::getline(lines, line);) {
        const auto start = line.find_first_not_of(" \t");
        if (start != std::string::npos && std::string_view(line).substr(start).starts_with(key)) {
            std::string_view value = std::string_view(line).substr(start + key.size());
            // For a blank value find_last_not_of gives npos, and npos + 1 wraps to 0: the value
            // becomes empty.
            value = value.substr(0, value.find_last_not_of(" \t\r") + 1);
            // No break: the last matching line wins, even if its value is unusable.
            fromFile = valueOf(value, home);
        }
    }
    if (isFolder(fromFile)) {
        return fromFile;
    }
    if (fromEnvironment && isFolder(fromEnvironment)) {
        return fromEnvironment;
    }
    // The last resort is returned without a check; a bad folder shows up when the picture is
    // written.
    return home;
}

std::string picturesFolder() {
    const char* homeVariable = std::getenv("HOME");
    const std::string home = homeVariable && *homeVariable ? homeVariable : ".";
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const std::string file =
        (config && *config ? std::string(config) : home + "/.config") + "/user-dirs.dirs";
    std::ifstream in(file);
    std::ostringstream text;
    // If the file could not be opened nothing is copied, and the empty text leaves the choice to
    // the environment.
    text << in.rdbuf();
    return picturesFolder(text.str(), std::getenv("XDG_PICTURES_DIR"), home);
}

std::string pictureName(std::time_t now) {
    std::tm local{};
    localtime_r(&now, &local);
    char name[64];
    std::strftime(name, sizeof name, "twocircles-%Y%m%d-%H%M%S.png", &local);
    return name;
}

SavedPicture savePicture(const Canvas& canvas, const std::string& figureCode,
                         const std::string& folder, std::time_t now) {
    const std::string base = pictureName(now);
    const std::string stem = base.substr(0, base.size() - 4);
    // An empty folder gets no slash, which would otherwise point at the root.
    const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + '/';
    std::string path = prefix + base;
    // With a.png and a-2.png taken, n reaches 3 and the path is a-3.png.
    for (int n = 2; exists(path); ++n) {
        path = prefix + stem + '-' + std::to_string(n) + ".png";
    }
    // SDL makes SIGINT and SIGTERM a quit event; the pending file's clean-up
    // takes them over while it writes. Its handlers go with the file.
    struct sigaction interrupt {
    }, terminate{};
    sigaction(SIGINT, nullptr, &interrupt);
    sigaction(SIGTERM, nullptr, &terminate);
    // Restores on every way out, exceptions included. It holds references, so the two saved
    // actions must be declared before it.
    struct Restore {
        const struct sigaction &interrupt, &terminate;
        ~Restore() {
            sigaction(SIGINT, &interrupt, nullptr);
            sigaction(SIGTERM, &terminate, nullptr);
        }
    } restore{interrupt, terminate};
    std::string error;
    try {
        PendingPng png(path);
        if (png.ok() && png.commit(canvas, figureCode)) {
            return {true, path, "保存しました: " + path};
        }
        // Copied while png still exists; it is gone after the try block.
        error = png.error();
    } catch (const std::bad_alloc&) {
        // commit throws when memory runs out; caught here, that costs this one picture and does
        // not reach the caller.
        error = "out of memory";
    }
    return {false, path, "保存できませんでした: " + error};
}
