#include "sdl_host.h"

#include "key_mapping.h"

namespace {

constexpr int kIdleWaitMs = 50;

}  // namespace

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
            if (SDL_WaitEventTimeout(&event, kIdleWaitMs)) {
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
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    repaint_ = true;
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
    const bool changed = takeChanged();
    if (changed || repaint_) {
        window_.present(canvas(), changed);
        repaint_ = false;
    }
}
