// SPDX-License-Identifier: MIT
// The key that opens the 情報 view (app/web/page/about.mjs): i, typed or
// through an input method, with Shift or not, never with a modifier that
// makes it a browser's shortcut.
import assert from "node:assert/strict";
import { isAboutKey } from "../../../app/web/page/about.mjs";

// [event, opens the view]
const cases = [
    [{ key: "i", code: "KeyI" }, true],
    [{ key: "I", code: "KeyI", shiftKey: true }, true],
    [{ key: "Process", code: "KeyI", keyCode: 229 }, true],  // an input method holds it
    [{ key: "i", code: "KeyI", ctrlKey: true }, false],  // Ctrl+I: the browser's
    [{ key: "i", code: "KeyI", metaKey: true }, false],
    [{ key: "i", code: "KeyI", altKey: true }, false],
    [{ key: "j", code: "KeyJ" }, false],
    [{ key: "F1", code: "F1" }, false],
    [{ key: "5", code: "Digit5" }, false],
];
for (const [event, opens] of cases) {
    assert.equal(isAboutKey(event), opens, JSON.stringify(event));
}
