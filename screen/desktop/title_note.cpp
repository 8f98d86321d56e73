// SPDX-License-Identifier: MIT
#include "title_note.h"

#include <atomic>
#include <cstdint>

namespace {

// The notes' own event type, registered once for the process.
std::atomic<Uint32> gEventType{0};

// On SDL's timer thread: only an event goes to the host, carrying the
// number of the message whose time is up.
Uint32 timeUp(Uint32, void* number) {
    SDL_Event event{};
    event.type = gEventType.load();
    event.user.code = static_cast<Sint32>(reinterpret_cast<std::intptr_t>(number));
    SDL_PushEvent(&event);
    return 0;
}

}  // namespace

TitleNote::~TitleNote() {
    if (timer_ != 0) {
        SDL_RemoveTimer(timer_);
    }
}

void TitleNote::show(const std::string& text) {
    if (gEventType.load() == 0) {
        const Uint32 type = SDL_RegisterEvents(1);
        if (type == static_cast<Uint32>(-1)) {
            return;
        }
        gEventType.store(type);
    }
    if (!showing_) {
        title_ = SDL_GetWindowTitle(window_);
        showing_ = true;
    }
    SDL_SetWindowTitle(window_, text.c_str());
    if (timer_ != 0) {
        SDL_RemoveTimer(timer_);
    }
    ++shown_;
    timer_ = SDL_AddTimer(milliseconds_, timeUp,
                          reinterpret_cast<void*>(static_cast<std::intptr_t>(shown_)));
}

bool TitleNote::handle(const SDL_Event& event) {
    if (gEventType.load() == 0 || event.type != gEventType.load()) {
        return false;
    }
    if (showing_ && event.user.code == shown_) {
        SDL_SetWindowTitle(window_, title_.c_str());
        showing_ = false;
        timer_ = 0;
    }
    return true;
}
