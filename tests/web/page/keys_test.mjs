// SPDX-License-Identifier: MIT
// A key event as the program's key code (app/web/page/keys.mjs).
import assert from "node:assert/strict";
import { isSave, keyCodeOf, modified, ownKey } from "../../../app/web/page/keys.mjs";

// [event, the program's code]
const cases = [
    [{ key: "ArrowLeft", code: "ArrowLeft" }, 29],
    [{ key: "Down", code: "" }, 31],  // an old engine's name
    [{ key: "3", code: "Digit3" }, 51],
    [{ key: "#", code: "Digit3" }, 35],  // shifted: what it types
    [{ key: "ArrowLeft", code: "Numpad4" }, 52],  // Num Lock off
    [{ key: "4", code: "Numpad4" }, 52],
    [{ key: "Process", code: "Digit5", keyCode: 229 }, 53],  // an input method holds it
    [{ key: "Process", code: "KeyQ", keyCode: 229 }, 113],
    [{ key: "Process", code: "Slash", keyCode: 229 }, 47],
    [{ key: "Process", code: "F1", keyCode: 229 }, null],
    [{ key: "５", code: "" }, 53],  // a full-width digit
    [{ key: " ", code: "Space" }, 32],
    [{ key: "Enter", code: "NumpadEnter" }, 13],
    [{ key: "q", code: "KeyQ" }, 113],
    [{ key: "F5", code: "F5" }, null],
    [{ key: "é", code: "KeyE" }, null],
];
for (const [event, code] of cases) {
    assert.equal(keyCodeOf(event), code, JSON.stringify(event));
}

// The page's own keys: the program's digits, the arrows, Space, Backspace.
assert.deepEqual([28, 31, 49, 57, 32, 8].map(ownKey), [true, true, true, true, true, true]);
assert.deepEqual([48, 13, 27, 9, 113].map(ownKey), [false, false, false, false, false]);

const altGraph = { altKey: true, ctrlKey: true, getModifierState: (m) => m === "AltGraph" };
assert.equal(modified(altGraph), false, "AltGr types");
assert.equal(modified({ ctrlKey: true }), true);
// Ctrl+S and ⌘S save; Alt+S, plain s and AltGr+S do not.
assert.equal(isSave({ ctrlKey: true, key: "s", code: "KeyS" }), true);
assert.equal(isSave({ metaKey: true, key: "S", code: "" }), true);
assert.equal(isSave({ ctrlKey: true, key: "ß", code: "KeyS" }), true);  // by the key's place
assert.equal(isSave({ altKey: true, key: "s", code: "KeyS" }), false);
assert.equal(isSave({ key: "s", code: "KeyS" }), false);
assert.equal(isSave(Object.assign({ key: "s", code: "KeyS" }, altGraph)), false);
console.log("keys: all cases pass");
