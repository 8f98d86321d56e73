// SPDX-License-Identifier: MIT
#pragma once

#include <SDL.h>

#include <string>

// A message shown in a window's title for a few seconds, then the title
// as it was. The time is kept by SDL's timer, which wakes the host with an
// event of the note's own; a newer message starts the time again.
class TitleNote {
public:
    static constexpr Uint32 kShownMilliseconds = 5000;

    explicit TitleNote(SDL_Window* window, Uint32 milliseconds = kShownMilliseconds)
        : window_(window), milliseconds_(milliseconds) {}
    ~TitleNote();
    TitleNote(const TitleNote&) = delete;
    TitleNote& operator=(const TitleNote&) = delete;

    void show(const std::string& text);
    // Takes the note's own event (the title back); false for any other.
    bool handle(const SDL_Event& event);

private:
    SDL_Window* window_;
    Uint32 milliseconds_;
    SDL_TimerID timer_ = 0;
    Sint32 shown_ = 0;  // the latest message's number
    bool showing_ = false;
    std::string title_;  // the window's own, while a message shows
};
