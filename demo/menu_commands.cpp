// SPDX-License-Identifier: MIT
#include "menu_commands.h"

#include "key_wait.h"
#include "screen_texts.h"

namespace {

// Carries out the menu keys between a key press and the next pass. Only the quit prompt blocks,
// waiting for its own keys; hint and auxiliary lines fall through to goOn, so the figure is still
// erased and redrawn after them. The switch lives in CEK, which the draw pass reads.
void switchAuxLines(FigureState& s, ScreenRuntime& screen) {
    if (s.CEK == 0) {
        s.CEK = 1;
    } else if (s.CEK == 1) {
        s.CEK = 0;
        // Clears the lines with everything else in the drawing area; the
        // draw pass puts the figure back without them.
        screen.fillBox(0, 50, 640, 400, 0);
    }
}

}  // namespace

MenuOutcome ConfirmQuit(FigureState& s, ScreenRuntime& screen, DemoMode& mode) {
    mode = DemoMode::prompt;
    screen.locate(kQuitPrompt.column, kQuitPrompt.row);
    screen.print(kQuitPrompt.text, false);
    // Any other answer is ignored and the wait goes on, without printing the prompt again.
    for (;;) {
        const auto answer = waitForKey(screen);
        if (!answer) {
            return MenuOutcome::stop;
        }
        s.P_key = *answer;
        if (s.P_key == "1") {
            mode = DemoMode::ended;
            screen.end();
            return MenuOutcome::stop;
        }
        // The mode is still prompt on return here, unlike after 1.
        if (s.P_key == "9") {
            return MenuOutcome::startOver;
        }
    }
}

void ShowHint(ScreenRuntime& screen) {
    screen.symbol(50, 380, "線分ＰＱと線分Ｐ’Ｑ’について言えそうなことは何でしょう。", 11);
}

MenuOutcome runMenuCommands(FigureState& s, ScreenRuntime& screen, DemoMode& mode) {
    if (s.A_key == "1") {
        return ConfirmQuit(s, screen, mode);
    }
    if (s.A_key == "9") {
        return MenuOutcome::startOver;
    }
    if (s.A_key == "3") {
        ShowHint(screen);
    }
    if (s.A_key == "5") {
        switchAuxLines(s, screen);
    }
    return MenuOutcome::goOn;
}
