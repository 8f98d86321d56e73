// SPDX-License-Identifier: MIT
// Keys and pointers: the page's queue of the program's keys and pointer
// actions, which the program takes in turn (takeKey, takePointer), and its
// sleep until the next of them (waitForEvent). The keyboard, the screen's
// pointer and the command bar's buttons fill it.
import { keyCodeOf, ownKey, modified, isSave } from "./keys.mjs";

// PointerAction::Kind's order: press, move, release, cancel.
const kPress = 0, kMove = 1, kRelease = 2, kCancel = 3;

// `screen` maps points to logical units; `save` is what Ctrl+S does.
export function createInput(screen, { save }) {
    const canvas = screen.canvas;
    const keys = [];
    const pointer = [];  // [kind, x, y]: what the pointer did, in logical units
    let held = null;     // the pointerId of the pointer that presses
    let wake = null, sleeping = false;
    // The time-out of a wait is a backstop that one timer serves for a run
    // of waits, re-armed only when it fires before the wait's deadline: a
    // timer set and cleared again on every key costs a key 0.2-0.4 ms at
    // CPU x4. A moment's wait (0 ms) has a timer of its own.
    let backstop = 0, due = 0, deadline = 0, moment = 0;
    let ended = false, taken = 0, pointed = 0;

    function wakeUp() {
        if (wake) {
            const resolve = wake;
            wake = null;
            sleeping = false;
            if (moment) {
                clearTimeout(moment);
                moment = 0;
            }
            resolve();
        }
    }

    function arm(milliseconds) {
        due = performance.now() + milliseconds;
        backstop = setTimeout(timedOut, milliseconds);
    }
    function timedOut() {
        backstop = 0;
        if (wake) {
            const left = deadline - performance.now();
            if (left > 1) {
                arm(left);
            } else {
                wakeUp();
            }
        }
    }

    function pushKey(code) {
        if (!ended) {
            keys.push(code);
            wakeUp();
        }
    }

    window.addEventListener("keydown", (event) => {
        if (isSave(event)) {
            event.preventDefault();
            if (!event.repeat) {
                save();  // once however long the keys are held
            }
            return;
        }
        // Leave the browser's own shortcuts alone.
        if (ended || modified(event)) {
            return;
        }
        const code = keyCodeOf(event);
        if (code === null || code === 9) {
            return;
        }
        const focused = document.activeElement;
        if (focused && focused.tagName === "BUTTON" && (code === 13 || code === 32)) {
            return;
        }
        if (ownKey(code)) {
            event.preventDefault();
        }
        pushKey(code);
    });

    // One pointer at a time (mouse, finger or pen). The mouse's moves with
    // no button pressed count too (for the cursor), only the latest of them.
    function queuePointer(kind, event) {
        const at = event ? screen.toUnits(event.clientX, event.clientY) : { x: 0, y: 0 };
        const last = pointer[pointer.length - 1];
        if (kind === kMove && held === null && last && last[0] === kMove) {
            last[1] = at.x;
            last[2] = at.y;
        } else {
            pointer.push([kind, at.x, at.y]);
        }
        wakeUp();
    }
    function endPointer(kind, event) {
        held = null;
        queuePointer(kind, event);
    }
    ["pointerdown", "pointermove", "pointerup", "pointercancel"].forEach((type) => {
        canvas.addEventListener(type, () => { ++pointed; });  // for status()
    });
    canvas.addEventListener("pointerdown", (event) => {
        if (ended) {
            return;
        }
        event.preventDefault();
        if (held !== null) {
            if (event.pointerId !== held) {
                endPointer(kCancel, null);  // a second finger: a pinch or a slip
            }
            return;
        }
        if (event.pointerType === "mouse" && event.button !== 0) {
            return;
        }
        held = event.pointerId;
        canvas.setPointerCapture(event.pointerId);
        queuePointer(kPress, event);
    });
    canvas.addEventListener("pointermove", (event) => {
        if (!ended && (event.pointerId === held || (held === null && event.pointerType === "mouse"))) {
            queuePointer(kMove, event);
        }
    });
    canvas.addEventListener("pointerup", (event) => {
        if (!ended && event.pointerId === held) {
            endPointer(kRelease, event);
        }
    });
    // A cancelled touch, a capture lost without a release, the page losing
    // the focus.
    const cancelHeld = (event) => {
        if (!ended && held !== null && (event.type === "blur" || event.pointerId === held)) {
            endPointer(kCancel, null);
        }
    };
    canvas.addEventListener("pointercancel", cancelHeld);
    canvas.addEventListener("lostpointercapture", cancelHeld);
    window.addEventListener("blur", cancelHeld);
    canvas.addEventListener("contextmenu", (event) => {
        event.preventDefault();
    });

    return {
        pushKey,
        wakeUp,
        takeKey() {
            if (!keys.length) {
                return -1;
            }
            ++taken;
            return keys.shift();
        },
        // The next pointer action's kind, its x and y at heap[index], heap[index + 1].
        takePointer(heap, index) {
            if (!pointer.length) {
                return -1;
            }
            const action = pointer.shift();
            heap[index] = action[1];
            heap[index + 1] = action[2];
            return action[0];
        },
        waitForEvent(milliseconds) {
            return new Promise((resolve) => {
                wake = resolve;
                sleeping = milliseconds > 0;
                if (!sleeping) {
                    moment = setTimeout(wakeUp, 0);
                    return;
                }
                deadline = performance.now() + milliseconds;
                if (backstop && deadline < due) {
                    clearTimeout(backstop);  // a shorter wait than the one it was set for
                    backstop = 0;
                }
                if (!backstop) {
                    arm(milliseconds);
                }
            });
        },
        // No more keys or pointer actions: the program has ended.
        stop() {
            ended = true;
            keys.length = 0;
            pointer.length = 0;
        },
        // waiting: asleep until the next event, not only for a moment.
        status: () => ({ taken, waiting: sleeping, queued: keys.length, pointed, pointer: pointer.length }),
    };
}
