// SPDX-License-Identifier: MIT
#pragma once

#include <ctime>
#include <string>
#include <string_view>

#include "canvas.h"

// Saving the window's picture (Ctrl+S) as a PNG at the scale shown.

// The user's pictures folder as xdg-user-dir PICTURES names it: the
// XDG_PICTURES_DIR of `userDirs` (the text of user-dirs.dirs, whose values
// are "$HOME/…" or absolute), else of the environment's `fromEnvironment`,
// else `home`. Only a value that is a folder counts.
std::string picturesFolder(std::string_view userDirs, const char* fromEnvironment,
                           const std::string& home);
// The same from this process's environment and $XDG_CONFIG_HOME (or
// ~/.config)/user-dirs.dirs.
std::string picturesFolder();

// twocircles-YYYYMMDD-HHMMSS.png of `now` in local time.
std::string pictureName(std::time_t now);

struct SavedPicture {
    bool ok = false;
    std::string path;     // where it went
    std::string message;  // what the window's title tells
};

// Writes the canvas's shown picture, with the figure's code (PendingPng),
// into `folder` under pictureName(now),
// or with -2, -3, … before .png when that name is taken: a picture saved
// before is never replaced. A picture that cannot be written in full
// leaves no file behind.
SavedPicture savePicture(const Canvas& canvas, const std::string& figureCode,
                         const std::string& folder, std::time_t now);
