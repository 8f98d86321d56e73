// SPDX-License-Identifier: MIT
// The command bar's buttons: each command button hands the program its own
// key, as the keyboard does, and which show follows what the screen asks
// (the menu's words, or the quit prompt's answers); then 保存 and, where the
// browser has it, 全画面. Where the bar goes is layout.mjs's.

// `pushKey` queues a key for the program, `save` saves the picture.
export function createBar(bar, { pushKey, save }) {
    const commands = bar.querySelectorAll("button[data-key]");
    commands.forEach((button) => {
        button.addEventListener("click", () => {
            pushKey(button.getAttribute("data-key").charCodeAt(0));
        });
    });
    document.getElementById("save").addEventListener("click", () => { save(); });
    setUpFullscreen(document.getElementById("fullscreen"));

    return {
        // The quit prompt's answers while it asks, else the menu's words.
        showCommands(asking) {
            commands.forEach((button) => {
                const shown = button.getAttribute("data-when") === (asking ? "asking" : "loop");
                if (!shown && document.activeElement === button) {
                    button.blur();
                }
                button.hidden = !shown;
            });
        },
    };
}

// Full screen where the browser has it (a board's browser, a tablet's).
function setUpFullscreen(button) {
    if (!(document.fullscreenEnabled || document.webkitFullscreenEnabled)) {
        return;
    }
    const root = document.documentElement;
    const fullscreenElement = () => document.fullscreenElement || document.webkitFullscreenElement || null;
    button.hidden = false;
    button.addEventListener("click", () => {
        if (fullscreenElement()) {
            (document.exitFullscreen || document.webkitExitFullscreen).call(document);
        } else {
            const request = root.requestFullscreen || root.webkitRequestFullscreen;
            const asked = request.call(root);
            if (asked && asked.catch) {
                asked.catch(() => {});  // refused: the page stays as it is
            }
        }
    });
    const changed = () => {
        button.setAttribute("aria-pressed", fullscreenElement() ? "true" : "false");
    };
    document.addEventListener("fullscreenchange", changed);
    document.addEventListener("webkitfullscreenchange", changed);
}
