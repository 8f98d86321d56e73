// SPDX-License-Identifier: MIT
#include "sdl_host.h"

namespace {

// Whether pointer motion `later` leaves nothing of `earlier` to handle: the
// same mouse with the same buttons, or the same finger.
bool supersedes(const SDL_Event& later, const SDL_Event& earlier) {
    if (later.type != earlier.type) {
        return false;
    }
    if (later.type == SDL_MOUSEMOTION) {
        return later.motion.which == earlier.motion.which &&
               later.motion.state == earlier.motion.state;
    }
    return later.type == SDL_FINGERMOTION && later.tfinger.touchId == earlier.tfinger.touchId &&
           later.tfinger.fingerId == earlier.tfinger.fingerId;
}

}  // namespace

void SdlHost::setShortcut(Shortcut shortcut, std::function<std::string()> action) {
    switch (shortcut) {
        case Shortcut::save:
            save_ = std::move(action);
            break;
        case Shortcut::copy:
            copy_ = std::move(action);
            break;
        case Shortcut::undo:
            undo_ = std::move(action);
            break;
        case Shortcut::none:
            break;
    }
}

std::string SdlHost::inkey() {
    drainEvents();
    if (replaying() && !closed_ && !ended_) {
        if (emptyPolls_ == 0) {
            ++emptyPolls_;
            return {};
        }
        if (std::string key = takeReplayed(); !key.empty()) {
            emptyPolls_ = 0;
            return key;
        }
    }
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
    if (!replaying()) {
        presentUnlessCatchingUp();
    }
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
    // One look at the window system a drain, then what it brought: polling
    // until SDL's queue is empty would, under a flood of pointer motion, keep
    // the queue full, and SDL would drop what comes next (a SIGTERM, the
    // close button, a resize). In a backlog (a full batch) only the last of
    // a run of motions counts.
    SDL_PumpEvents();
    constexpr int kBatch = 256;
    SDL_Event events[kBatch];
    int count = 0;
    while ((count = SDL_PeepEvents(events, kBatch, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT)) >
           0) {
        for (int i = 0; i < count; ++i) {
            if (count < kBatch || i + 1 == count || !supersedes(events[i + 1], events[i])) {
                handle(events[i]);
            }
        }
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
        case SDL_DROPFILE:
            if (event.drop.file) {
                const std::string path = event.drop.file;
                SDL_free(event.drop.file);
                if (drop_ && !replaying()) {
                    note_.show(drop_(path));
                }
            }
            break;
        case SDL_KEYDOWN:
            if (isFullscreenToggle(event.key.keysym)) {
                if (!event.key.repeat) {
                    window_.toggleFullscreen();
                }
            } else if (const Shortcut shortcut = shortcutOf(event.key.keysym);
                       shortcut != Shortcut::none) {
                const auto& action = shortcut == Shortcut::save   ? save_
                                     : shortcut == Shortcut::copy ? copy_
                                                                  : undo_;
                if (!event.key.repeat && action && !replaying()) {
                    presentIfStale();  // what is saved or copied is what the window shows
                    note_.show(action());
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
    settle();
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
