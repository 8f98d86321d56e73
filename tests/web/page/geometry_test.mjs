// SPDX-License-Identifier: MIT
// The page's layout arithmetic (app/web/page/geometry.mjs) at the sizes the
// docs describe.
import assert from "node:assert/strict";
import { fit, freeBand, picturePlace, pictureSize, sizeFor } from "../../../app/web/page/geometry.mjs";

// [view CSS px, ratio, scale, picture device px, band side, band CSS px]
const cases = [
    [[1366, 768], 1.25, 2.2325581, [1429, 960], "beside", 222.4],
    [[1366, 768], 1, 1.7860465, [1143, 768], "beside", 223],
    [[390, 844], 3, 1.828125, [1170, 786], "below", 582],
    [[1024, 768], 2, 3.2, [2048, 1376], "below", 80],
    [[1920, 1200], 1, 2.7906977, [1786, 1200], "beside", 134],
    [[1440, 960], 1, 2.2325581, [1429, 960], null, 11],
    [[1280, 800], 1, 1.8604651, [1191, 800], "beside", 89],
];
for (const [[w, h], ratio, scale, [pw, ph], side, band] of cases) {
    const f = fit({ width: w, height: h }, ratio);
    const what = `${w} x ${h} @${ratio}`;
    assert.ok(Math.abs(f.scale - scale) < 1e-6, `${what}: scale ${f.scale}`);
    assert.deepEqual(pictureSize(f), { width: pw, height: ph }, what);
    const b = freeBand(f, pw, ph);
    assert.equal(b.side, side, `${what}: the band's side`);
    assert.ok(Math.abs(Math.max(b.below, b.beside) - band) < 0.01, `${what}: band ${JSON.stringify(b)}`);
    // The picture against the edge away from the bar, else centred.
    const place = picturePlace(f, pw, ph, b.side);
    assert.equal(place.left, side === "beside" ? 0 : Math.floor((f.width - pw) / 2), what);
    assert.equal(place.top, side === "below" ? 0 : Math.floor((f.height - ph) / 2), what);
}

// Fractional view sizes (a zoomed or pinched viewport) floor to whole
// device pixels, without losing one to rounding error.
assert.deepEqual(fit({ width: 1093.3333, height: 614.4 }, 1.5), {
    ratio: 1.5, width: 1639, height: 921, scale: 921 / 430 });
assert.deepEqual(fit({ width: 1280 / 3, height: 800 / 3 }, 3), {
    ratio: 3, width: 1280, height: 800, scale: 800 / 430 });
assert.equal(fit({ width: 0.1, height: 0 }, 1).width, 1);

// The canvas takes the whole CSS pixels that hold the picture, and the
// device pixels those show.
assert.deepEqual(sizeFor(1191, 800, 1), { css: { width: 1191, height: 800 }, store: { width: 1191, height: 800 } });
assert.deepEqual(sizeFor(1429, 960, 1.25), { css: { width: 1144, height: 768 }, store: { width: 1430, height: 960 } });
assert.deepEqual(sizeFor(1170, 786, 3), { css: { width: 390, height: 262 }, store: { width: 1170, height: 786 } });
console.log("geometry: all cases pass");
