// SPDX-License-Identifier: MIT
#pragma once

#include <SDL.h>

#include <string>

// Shows the message in an error box over `parent` (or alone), and waits for
// the user to close it. SIGTERM and SIGINT end the program at once with
// status 0 while the box shows, as they do while the figure shows: SDL's
// own handlers would only queue a quit event that nothing reads any more,
// in this process and in the one SDL starts to draw the box.
void showErrorBox(const char* title, const std::string& message, SDL_Window* parent);
