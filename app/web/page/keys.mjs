// SPDX-License-Identifier: MIT
// A keyboard event as the program's key code: pure, so that node can test
// it (tests/web/page/keys_test.mjs).

// Key codes as the desktop hands them out: arrows 28-31, the digits of the
// main row and the keypad (Num Lock on or off), printable ASCII, and Enter,
// Escape, Space, Backspace, Tab.
const named = { ArrowRight: 28, ArrowLeft: 29, ArrowUp: 30, ArrowDown: 31,
                Enter: 13, Escape: 27, Esc: 27, " ": 32, Spacebar: 32,
                Backspace: 8, Tab: 9, Right: 28, Left: 29, Up: 30, Down: 31 };
const byCode = { ArrowRight: 28, ArrowLeft: 29, ArrowUp: 30, ArrowDown: 31,
                 Enter: 13, NumpadEnter: 13, Escape: 27, Space: 32, Backspace: 8, Tab: 9,
                 Minus: 45, Equal: 61, BracketLeft: 91, BracketRight: 93, Backslash: 92,
                 Semicolon: 59, Quote: 39, Backquote: 96, Comma: 44, Period: 46,
                 Slash: 47, NumpadAdd: 43, NumpadSubtract: 45, NumpadMultiply: 42,
                 NumpadDivide: 47, NumpadDecimal: 46, NumpadEqual: 61 };

const has = (table, name) => Object.prototype.hasOwnProperty.call(table, name);

// The program's code of a keydown event, or null: not a key of the program.
export function keyCodeOf(event) {
    const code = event.code || "";
    let digit = /^Numpad([0-9])$/.exec(code);
    if (digit) {
        return 48 + Number(digit[1]);  // whatever Num Lock says
    }
    const key = event.key;
    if (key === "Process" || key === "Unidentified" || key === undefined ||
        event.isComposing || event.keyCode === 229) {
        // An input method holds the key: the physical key still tells.
        if ((digit = /^Digit([0-9])$/.exec(code))) {
            return 48 + Number(digit[1]);
        }
        const letter = /^Key([A-Z])$/.exec(code);
        if (letter) {
            return letter[1].toLowerCase().charCodeAt(0);
        }
        return has(byCode, code) ? byCode[code] : null;
    }
    if (has(named, key)) {
        return named[key];
    }
    if (key.length === 1) {
        const c = key.charCodeAt(0);
        if (c >= 0x20 && c < 0x7f) {
            return c;
        }
        if (c >= 0xff10 && c <= 0xff19) {
            return c - 0xff10 + 48;  // a full-width digit
        }
    }
    return null;
}

// The keys the program acts on, and those by which the browser would scroll
// or go back: the page's own. Any other key reaches the program too (which
// ignores it, as on the desktop), and the browser: Tab moves the focus;
// Enter and Space press the button that has it.
export function ownKey(code) {
    return (code >= 28 && code <= 31) || (code >= 49 && code <= 57) || code === 32 || code === 8;
}

// A modifier held, as the browser's shortcuts take it (AltGr still types).
export function modified(event) {
    return Boolean(event.ctrlKey || event.metaKey || event.altKey) &&
           !(event.getModifierState && event.getModifierState("AltGraph"));
}

// Ctrl+S, or ⌘S: the picture, not the page, is what is saved.
export function isSave(event) {
    return modified(event) && !event.altKey &&
           (event.code === "KeyS" || event.key === "s" || event.key === "S");
}
