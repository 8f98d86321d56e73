#include "sdl_host.h"

#include "key_mapping.h"

std::string SdlHost::inkey() {
    drainEvents();
    if (keys_.empty() && emptyPolls_ > 0 && !closed_ && !ended_) {
        if (std::string key = pointer_.takeKey(); !key.empty()) {
            emptyPolls_ = 0;
            return key;
        }
    }
    if (keys_.empty() && !closed_ && !ended_) {
        presentIfStale();
        if (emptyPolls_ > 0) {
            SDL_Event event;
            if (SDL_WaitEvent(&event)) {
                handle(event);
                drainEvents();
            }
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
    presentIfStale();
    return !closed_ && !ended_;
}

void SdlHost::drainEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        handle(event);
    }
}

void SdlHost::handle(const SDL_Event& event) {
    if (pointer_.handle(event)) {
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
    // A new surface tells of a resize too, whose event SDL may have had no
    // room for in its queue.
    if (resized_ || window_.surfaceChanged()) {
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
