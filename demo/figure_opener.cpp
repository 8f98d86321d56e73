// SPDX-License-Identifier: MIT
#include "figure_opener.h"

bool FigureOpener::undo() {
    const FigureRecord& lost = demonstration_.lostFigure();
    if (lost.empty() || demonstration_.mode() != DemoMode::loop) {
        return false;
    }
    // After a start-over the start is there already; after an opening a
    // start-over comes first.
    replay_((demonstration_.figure().empty() ? "" : "9") + decodeFigureCode(lost.code()).keys);
    return true;
}

void FigureOpener::open(std::string_view keys) {
    replaced_ = Replaced{demonstration_.figure(), figureCodeOf(keys)};
    replay_("9" + std::string(keys));
}

void FigureOpener::replayed() {
    // The opening's own keys took the start-over's lost figure away; unless
    // another key came since, the figure the opening replaced is lost now.
    if (replaced_ && demonstration_.figure().code() == replaced_->opened) {
        demonstration_.setLostFigure(replaced_->figure);
    }
    replaced_.reset();
}
