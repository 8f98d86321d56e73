// SPDX-License-Identifier: MIT
// The command bar's buttons, declared as a list of slots: each shows one
// thing while the menu waits ("loop") and one while the quit prompt asks
// ("asking"), a button that hands the program its own key, as the keyboard
// does, or a button of the page's own (保存, 全画面, or one that another
// module takes by its id: 元に戻す, 開く, 共有, ⓘ 情報), or the prompt's question
// as text. A slot keeps its place when the prompt swaps what they show, so
// that a second tap lands where the first did: 終了's slot is empty while
// the prompt asks. Where the bar goes and each slot's box are layout.mjs's
// and geometry.mjs's; another button is another slot here.
import { ems } from "./geometry.mjs";

const kQuestion = "終了しますか。";
// A press on the slot just pressed, within this time, after a press that
// swaps what the slots show (or before the swap has come), is the second tap
// of a double tap (100-300 ms after the first), not meant for what the slot
// shows now or for the question's answer: it is dropped.
const kDoubleTapMs = 500;

export function barSlots({ fullscreen }) {
    const slots = [
        { loop: { label: "補助線", key: "5" }, asking: { text: kQuestion } },
        { loop: { label: "助言", key: "3" }, asking: { label: "Ｙ", key: "1" } },
        { loop: { label: "最初へ", key: "9" }, asking: { label: "はじめに", key: "9", focus: true, swaps: true } },
        { loop: { label: "終了", key: "1", focus: true, swaps: true }, asking: null },
        // Shown only while there is a lost figure to bring back; its slot
        // stays in its place meanwhile (figure_link.mjs shows it).
        { both: { label: "元に戻す", id: "undo", hidden: true } },
        { both: { label: "保存", action: "save" } },
    ];
    if (fullscreen) {
        slots.push({ both: { label: "全画面", action: "fullscreen" } });
    }
    // The last, and the first to give way where the band holds only the
    // others (a small window zoomed to 175 % and more): each has a key too.
    // figure_link.mjs's, share.mjs's (Ctrl+C) and about.mjs's (i), which
    // take them by id.
    slots.push({ both: { label: "開く", id: "open" }, optional: true },
               { both: { label: "共有", id: "share-open" }, optional: true },
               { both: { label: "ⓘ 情報", id: "about-open", dialog: true }, optional: true });
    return slots;
}

// The widest thing a slot shows, in ems; the question takes two lines.
export function widestOf(slots) {
    let widest = 0;
    for (const slot of slots) {
        for (const shown of [slot.loop, slot.asking, slot.both]) {
            if (shown) {
                widest = Math.max(widest, shown.text ? Math.ceil(ems(shown.text) / 2) : ems(shown.label));
            }
        }
    }
    return widest;
}

// `pushKey` queues a key for the program, `save` saves the picture, `note`
// says something at the bottom.
export function createBar(bar, { pushKey, save, note }) {
    const fullscreen = setUpFullscreen(note);
    const slots = barSlots({ fullscreen: Boolean(fullscreen) });
    let asking = false, swapped = false;
    let lastSlot = -1, lastPressAt = -Infinity, lastSwaps = false;  // the last press
    // The elements of each slot: its button or text for each mode.
    const elements = slots.map((slot, index) => {
        const made = {};
        for (const mode of ["loop", "asking", "both"]) {
            const shown = slot[mode];
            if (!shown) {
                continue;
            }
            const element = document.createElement(shown.text ? "span" : "button");
            element.textContent = shown.text || shown.label;
            if (shown.text) {
                element.className = "question";
            } else {
                element.type = "button";
                element.addEventListener("click", () => {
                    const now = performance.now();
                    const again = (swapped || lastSwaps) && lastSlot === index && now - lastPressAt < kDoubleTapMs;
                    lastSlot = index;
                    lastSwaps = Boolean(shown.swaps);
                    lastPressAt = now;
                    swapped = false;
                    if (again) {
                        return;
                    }
                    if (shown.key) {
                        pushKey(shown.key.charCodeAt(0));
                    } else if (shown.action === "save") {
                        save();
                    } else if (shown.action === "fullscreen") {
                        fullscreen.toggle();
                    }
                });
                if (shown.action === "fullscreen") {
                    fullscreen.button(element);
                }
            }
            if (shown.id) {
                element.id = shown.id;
            }
            if (shown.dialog) {
                element.setAttribute("aria-haspopup", "dialog");
            }
            element.hidden = mode === "asking" || Boolean(shown.hidden);
            bar.appendChild(element);
            made[mode] = element;
        }
        return made;
    });
    // A held Enter or Space presses a button once.
    bar.addEventListener("keydown", (event) => {
        if (event.repeat && (event.key === "Enter" || event.key === " ")) {
            event.preventDefault();
        }
    });

    return {
        count: slots.length,
        fewest: slots.filter((slot) => !slot.optional).length,
        widest: widestOf(slots),
        // Puts slot i's elements in box i (CSS pixels, in the bar), with
        // labels of `font` pixels; the slots beyond the boxes go.
        place(boxes, font) {
            bar.style.fontSize = font + "px";
            elements.forEach((made, i) => {
                for (const element of Object.values(made)) {
                    const style = element.style;
                    style.display = i < boxes.length ? "" : "none";
                    if (i >= boxes.length) {
                        continue;
                    }
                    style.left = boxes[i].left + "px";
                    style.top = boxes[i].top + "px";
                    style.width = boxes[i].width + "px";
                    style.height = boxes[i].height + "px";
                }
            });
        },
        // The quit prompt's answers while it asks, else the menu's words.
        // The focus, on a button that goes, goes to the new mode's own.
        showCommands(nowAsking) {
            if (nowAsking === asking) {
                return;
            }
            asking = nowAsking;
            swapped = true;
            const focused = document.activeElement;
            let refocus = null;
            elements.forEach((made, i) => {
                const shown = made[asking ? "asking" : "loop"];
                const gone = made[asking ? "loop" : "asking"];
                if (shown) {
                    shown.hidden = false;
                }
                if (gone) {
                    gone.hidden = true;
                }
                const wanted = slots[i][asking ? "asking" : "loop"];
                if (wanted && wanted.focus) {
                    refocus = shown;
                }
            });
            if (focused && focused.hidden && bar.contains(focused) && refocus) {
                refocus.focus();
            }
        },
    };
}

// Full screen where the browser has it (a board's browser, a tablet's): a
// toggle, and its button kept pressed or not; a refusal is said.
function setUpFullscreen(note) {
    if (!(document.fullscreenEnabled || document.webkitFullscreenEnabled)) {
        return null;
    }
    const root = document.documentElement;
    const fullscreenElement = () => document.fullscreenElement || document.webkitFullscreenElement || null;
    const refused = () => note("全画面にできませんでした。");
    let shown = null;
    const changed = () => {
        if (shown) {
            shown.setAttribute("aria-pressed", fullscreenElement() ? "true" : "false");
        }
    };
    document.addEventListener("fullscreenchange", changed);
    document.addEventListener("webkitfullscreenchange", changed);
    document.addEventListener("fullscreenerror", refused);
    document.addEventListener("webkitfullscreenerror", refused);
    return {
        button(element) {
            shown = element;
            changed();
        },
        toggle() {
            if (fullscreenElement()) {
                (document.exitFullscreen || document.webkitExitFullscreen).call(document);
                return;
            }
            const request = root.requestFullscreen || root.webkitRequestFullscreen;
            const asked = request.call(root);
            if (asked && asked.catch) {
                asked.catch(() => {});  // said by fullscreenerror
            }
        },
    };
}
