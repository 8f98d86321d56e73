#include "sdl_host.h"

#include "key_mapping.h"

std::string SdlHost::inkey() {
    drainEvents();
    if (keys_.empty() && emptyPolls_ > 0 && !closed_ && !ended_) {
        if (std::string key = pointer_.takeKey(); !key.empty()) {
            emptyPolls_ = 0;
            stepping_ = true;
            return key;
        }
        stepping_ = false;
    }
    if (keys_.empty() && !closed_ && !ended_) {
        presentUnlessCatchingUp();
        if (emptyPolls_ > 0) {
            SDL_Event event;
            if (SDL_WaitEvent(&event)) {
                handle(event);
                drainEvents();
            }
            shownAt_ = SDL_GetPerformanceCounter();
        }
    }
    if (keys_.empty()) {
        ++emptyPolls_;
        return {};
    }
    emptyPolls_ = 0;
    std::string key = std::move(keys_.front());
    keys_.pop_front();
    return key;
}

bool SdlHost::pumpEvents() {
    drainEvents();
    presentUnlessCatchingUp();
    return !closed_ && !ended_;
}

void SdlHost::presentUnlessCatchingUp() {
    const std::uint64_t now = SDL_GetPerformanceCounter();
    if (stepping_ && !resized_ &&
        static_cast<double>(now - shownAt_) * 1000.0 <
            kCatchUpMilliseconds * static_cast<double>(SDL_GetPerformanceFrequency())) {
        return;
    }
    presentIfStale();
    shownAt_ = now;
}

void SdlHost::drainEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        handle(event);
    }
}

void SdlHost::handle(const SDL_Event& event) {
    if (pointer_.handle(event) || note_.handle(event)) {
        return;
    }
    switch (event.type) {
        case SDL_QUIT:
            closed_ = true;
            break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    closed_ = true;
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                    exposed_ = true;
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_DISPLAY_CHANGED:
                    resized_ = true;
                    break;
                default:
                    break;
            }
            break;
        case SDL_KEYDOWN:
            if (isFullscreenToggle(event.key.keysym)) {
                if (!event.key.repeat) {
                    window_.toggleFullscreen();
                }
            } else if (isSaveShortcut(event.key.keysym)) {
                if (!event.key.repeat && save_) {
                    presentIfStale();  // what is saved is what the window shows
                    note_.show(save_());
                }
            } else if (std::string text = keyText(event.key.keysym); !text.empty()) {
                keys_.push_back(std::move(text));
            }
            break;
        default:
            break;
    }
}

void SdlHost::presentIfStale() {
    bool whole = false;
    if (resized_) {
        resized_ = false;
        // Should the log have given up, the picture stays at its scale,
        // centred, until the next clearScreen().
        const double scale = window_.scale();
        if (scale != canvas().scale() && canRedraw()) {
            redrawAt(scale);
        }
        whole = true;
    }
    if (takeChanged() || whole) {
        window_.present(canvas(), whole);
    } else if (exposed_) {
        window_.refresh();
    }
    exposed_ = false;
}
