// SPDX-License-Identifier: MIT
#include "demonstration.h"

#include <utility>

#include "figure_pass.h"
#include "key_wait.h"
#include "movement_rules.h"
#include "screen_texts.h"

void Demonstration::run() {
    do {
        startUp();
    } while (keyLoop() == MenuOutcome::startOver);
}

void Demonstration::startUp() {
    mode_ = DemoMode::loop;
    screen_.clearScreen();
    screen_.setWindow(0, 0, 640, 430);
    setStartingFigure(state_);
    for (const PrintedText& line : kInstructionLines) {
        screen_.locate(line.column, line.row);
        screen_.print(line.text, true);
    }
    state_.Z = 1;
    FigurePass(state_, screen_);
}

MenuOutcome Demonstration::keyLoop() {
    for (;;) {
        auto key = waitForKey(screen_);
        if (!key) {
            return MenuOutcome::stop;
        }
        // Cleared only once a key has come, so a figure given to setLostFigure() before run()
        // outlasts startUp() and the first wait.
        lost_.clear();
        state_.A_key = std::move(*key);
        if (const auto outcome = runMenuCommands(state_, screen_, mode_);
            outcome != MenuOutcome::goOn) {
            if (outcome == MenuOutcome::startOver) {
                // Moving the record out leaves figure_ empty for the next startUp(), which does
                // not clear it; on stop it stays readable through figure().
                lost_ = std::exchange(figure_, {});
            }
            return outcome;
        }
        figure_.add(state_.A_key[0]);
        // The erase pass (Z = 0) must come before the movement rules change state_, since it needs
        // the values the figure was last drawn with.
        state_.Z = 0;
        FigurePass(state_, screen_);
        applyMovementRules(state_);
        state_.Z = 1;
        FigurePass(state_, screen_);
        discardPendingKeys(screen_);
    }
}
