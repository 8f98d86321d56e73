#include "demonstration.h"

#include "figure_pass.h"
#include "key_wait.h"
#include "movement_rules.h"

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
    screen_.locate(6, 0);
    screen_.print("２つの円が交わり、その交点Ａ，Ｂを通る直線があります。", true);
    screen_.locate(6, 1);
    screen_.print("矢印キーと、テンキーの２，４，６，８のキーで図形が動きます。", true);
    screen_.locate(6, 2);
    screen_.print("　　　   　　（終了＝１、最初へ＝９、助言＝３、補助線＝５）", true);
    state_.Z = 1;
    FigurePass(state_, screen_);
}

MenuOutcome Demonstration::keyLoop() {
    for (;;) {
        auto key = waitForKey(screen_);
        if (!key) {
            return MenuOutcome::stop;
        }
        state_.A_key = std::move(*key);
        if (const auto outcome = runMenuCommands(state_, screen_, mode_);
            outcome != MenuOutcome::goOn) {
            return outcome;
        }
        state_.Z = 0;
        FigurePass(state_, screen_);
        applyMovementRules(state_);
        state_.Z = 1;
        FigurePass(state_, screen_);
        discardPendingKeys(screen_);
    }
}
