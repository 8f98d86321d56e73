// SPDX-License-Identifier: MIT
#include "picture_file.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <new>
#include <sstream>
#include <vector>

#include "png_file.h"
#include "utf8.h"

namespace {

bool isFolder(const std::string& path) {
    struct stat status {};
    return !path.empty() && stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// A value of user-dirs.dirs: "$HOME/Pictures" or "/absolute", quoted.
std::string valueOf(std::string_view text, const std::string& home) {
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
        text = text.substr(1, text.size() - 2);
    }
    if (text.starts_with("$HOME")) {
        return home + std::string(text.substr(5));
    }
    return text.starts_with('/') ? std::string(text) : std::string();
}

// The text of a small settings file, or nothing when it is not one: a
// FIFO would block the open and the read (the window would stop answering
// until a writer came), a device such as /dev/zero would never end.
std::string settingsText(const std::string& path) {
    constexpr std::size_t kMostBytes = 64 * 1024;  // user-dirs.dirs is some 600
    const int descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        return {};
    }
    std::string text;
    struct stat status {};
    if (fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) &&
        static_cast<std::size_t>(status.st_size) <= kMostBytes) {
        // Read up to one byte past the cap: a file that grew since is
        // not one either.
        text.resize(kMostBytes + 1);
        std::size_t length = 0;
        ssize_t n = 1;
        while (n != 0 && length < text.size()) {
            n = read(descriptor, text.data() + length, text.size() - length);
            if (n < 0 && errno != EINTR) {
                length = text.size();  // unreadable: not taken
                break;
            }
            length += n > 0 ? static_cast<std::size_t>(n) : 0;
        }
        text.resize(length > kMostBytes ? 0 : length);
    }
    close(descriptor);
    return text;
}

std::string homeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) {
        return home;
    }
    // Without HOME (a service, `env -i`) the password database knows it,
    // as it does for the shell.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    while (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE &&
           buffer.size() < (1u << 20)) {
        buffer.resize(buffer.size() * 2);
    }
    return found && found->pw_dir && *found->pw_dir ? found->pw_dir : ".";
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
            value = value.substr(0, value.find_last_not_of(" \t\r") + 1);
            fromFile = valueOf(value, home);
        }
    }
    if (isFolder(fromFile)) {
        return fromFile;
    }
    if (fromEnvironment && isFolder(fromEnvironment)) {
        return fromEnvironment;
    }
    return home;
}

std::string picturesFolder() {
    const std::string home = homeFolder();
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const std::string file =
        (config && *config ? std::string(config) : home + "/.config") + "/user-dirs.dirs";
    return picturesFolder(settingsText(file), std::getenv("XDG_PICTURES_DIR"), home);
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
    const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + '/';
    const auto nameOf = [&](int n) {
        return n == 1 ? prefix + base : prefix + stem + '-' + std::to_string(n) + ".png";
    };
    // SDL makes SIGINT and SIGTERM a quit event; the pending file's clean-up
    // takes them over while it writes. Its handlers go with the file.
    struct sigaction interrupt {
    }, terminate{};
    sigaction(SIGINT, nullptr, &interrupt);
    sigaction(SIGTERM, nullptr, &terminate);
    struct Restore {
        const struct sigaction &interrupt, &terminate;
        ~Restore() {
            sigaction(SIGINT, &interrupt, nullptr);
            sigaction(SIGTERM, &terminate, nullptr);
        }
    } restore{interrupt, terminate};
    std::string error;
    std::string path = nameOf(1);
    try {
        PendingPng png(nameOf);
        if (png.ok() && png.commit(canvas, figureCode)) {
            return {true, png.path(), "保存しました: " + quotedForMessage(png.path())};
        }
        path = png.path();
        error = png.error();
    } catch (const std::bad_alloc&) {
        error = "out of memory";
    }
    return {false, path, "保存できませんでした: " + error};
}
