// SPDX-License-Identifier: MIT
// The picture's arrangement before the first frame (app/web/page/layout.mjs):
// from the window's inner size where that is the visual viewport's without a
// layout, and from the visual viewport once the first frame is painted, the
// program told to draw again where the two differ.
import assert from "node:assert/strict";
import { arrange, kMaxScale } from "../../../app/web/page/geometry.mjs";
import { createLayout } from "../../../app/web/page/layout.mjs";

const buttons = { count: 9, fewest: 6, widest: 4, place() {} };
const scaleOf = (view, ratio) =>
    Math.min(arrange(view, ratio, { count: 9, fewest: 6, widest: 4, whole: false }).fit.scale, kMaxScale);

// [what, devicePixelRatio, maxTouchPoints, inner size, visual viewport's
//  size, read the visual viewport before the first frame, told to draw again]
const cases = [
    ["a desktop window", 1, 0, [1366, 768], [1366, 768], false, false],
    ["inner size not the viewport's", 1, 0, [1366, 768], [1024, 700], false, true],
    ["a touch screen", 1, 5, [1366, 768], [1024, 700], true, false],
    ["two device pixels a CSS pixel", 2, 0, [1366, 768], [1024, 700], true, false],
];
for (const [what, ratio, touch, inner, visual, readsAtStart, redraws] of cases) {
    let reads = 0;
    const viewport = { scale: 1, addEventListener() {} };
    Object.defineProperty(viewport, "width", { get: () => (++reads, visual[0]) });
    Object.defineProperty(viewport, "height", { get: () => (++reads, visual[1]) });
    globalThis.window = { devicePixelRatio: ratio, innerWidth: inner[0], innerHeight: inner[1],
                          visualViewport: viewport, addEventListener() {} };
    globalThis.document = { addEventListener() {} };
    Object.defineProperty(globalThis, "navigator", { value: { maxTouchPoints: touch }, configurable: true });
    const canvas = { width: 640, height: 430, style: {} };
    const screen = { canvas, picture: () => ({ width: 0, height: 0 }) };
    let resized = 0;
    const layout = createLayout(screen, { style: {} }, buttons, { resized: () => ++resized });

    layout.layout();
    const first = layout.preferredScale();
    assert.equal(reads > 0, readsAtStart, `${what}: the visual viewport read before the first frame`);
    const startView = readsAtStart ? visual : inner;
    assert.equal(first, scaleOf({ width: startView[0], height: startView[1] }, ratio), `${what}: the first frame's scale`);
    layout.painted();
    assert.equal(layout.preferredScale(), scaleOf({ width: visual[0], height: visual[1] }, ratio),
                 `${what}: the scale once painted`);
    assert.equal(resized, redraws ? 1 : 0, `${what}: the program told to draw again`);
}
console.log("layout: all cases pass");
