// SPDX-License-Identifier: MIT
// The program's sleep (app/web/page/input.mjs, waitForEvent): a key wakes it
// at once; a wait with nothing to wake it ends at its own deadline, also
// when it began while the timer of an earlier wait still ran; and a run of
// keys sets one timer, not one per wait. Under node, with a window and a
// canvas that only take listeners, and node's own timers counted.
import assert from "node:assert/strict";

const listeners = {};
const target = () => ({ addEventListener: (type, f) => { (listeners[type] ||= []).push(f); } });
globalThis.window = target();
globalThis.document = { activeElement: null };
let timersSet = 0;
const nodeSetTimeout = globalThis.setTimeout;
globalThis.setTimeout = (f, ms) => {
    ++timersSet;
    return nodeSetTimeout(f, ms);
};
const { createInput } = await import("../../../app/web/page/input.mjs");
const input = createInput({ canvas: target() }, { save: () => {} });
const press = (key, code) => {
    for (const f of listeners.keydown) {
        f({ key, code, preventDefault() {} });
    }
};
const sleep = (ms) => new Promise((r) => nodeSetTimeout(r, ms));

// A key wakes a long wait at once.
let t = performance.now();
let waited = input.waitForEvent(5000);
press("6", "Digit6");
await waited;
assert.ok(performance.now() - t < 1000, "a key wakes the wait");
assert.equal(input.takeKey(), 54);

// A run of keys: each wait woken by the next key, one timer for them all.
const before = timersSet;
for (let i = 0; i < 20; ++i) {
    waited = input.waitForEvent(5000);
    press(i % 2 ? "4" : "6", i % 2 ? "Digit4" : "Digit6");
    await waited;
    assert.equal(input.takeKey(), i % 2 ? 52 : 54);
}
assert.ok(timersSet - before <= 1, `${timersSet - before} timers for 20 waits`);

// A wait begun while an earlier wait's timer runs ends at its own
// deadline, sooner than that timer's.
await sleep(100);  // the timer above still runs, for 5 s
t = performance.now();
await input.waitForEvent(400);
const slept = performance.now() - t;
assert.ok(slept >= 390 && slept < 2000, `a wait of 400 ms slept ${slept.toFixed(0)} ms`);

// A moment's wait woken by a key before its timer fires: that timer does
// not cut the next wait short.
waited = input.waitForEvent(0);
press("6", "Digit6");
await waited;
input.takeKey();
t = performance.now();
await input.waitForEvent(300);
assert.ok(performance.now() - t >= 290, "a moment's timer does not wake the next wait");

console.log("input: all checks passed");
process.exit(0);  // the backstop timer of the last wait need not run out
