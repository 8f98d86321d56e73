// SPDX-License-Identifier: MIT
// The page's layout arithmetic (app/web/page/geometry.mjs): the picture's
// scale and place and the command bar's band and grid, at the sizes the
// docs describe and those that once had no bar.
import assert from "node:assert/strict";
import { barSlots, widestOf } from "../../../app/web/page/bar.mjs";
import { arrange, barGrid, ems, fit, kButton, kMostGivenUp, picturePlace, pictureSize, sizeFor }
    from "../../../app/web/page/geometry.mjs";

const slots = barSlots({ fullscreen: true });
const bar = { count: slots.length, fewest: slots.filter((s) => !s.optional).length, widest: widestOf(slots) };
assert.equal(bar.count, 10);
assert.equal(bar.fewest, 7, "open, share and about give way first");
assert.equal(bar.widest, 4, "はじめに, and the question on two lines");
assert.equal(ems("補助線"), 3);
assert.equal(ems("Ｙ"), 1);
assert.ok(Math.abs(ems("ⓘ Info") - 5 * 0.6 - 1) < 1e-9);

// [view CSS px, ratio, picture device px, bar side, columns x rows, font]
const cases = [
    // The docs' table: the picture at the scale that fits, the bar in its band.
    [[1366, 768], 1, [1143, 768], "beside", "1x10", 18],
    [[1366, 768], 1.25, [1429, 960], "beside", "1x10", 18],
    [[390, 844], 3, [1170, 786], "below", "3x4", 18],
    [[1024, 768], 2, [2048, 1376], "below", "10x1", 18],
    [[768, 1024], 2, [1536, 1032], "below", "5x2", 18],
    [[844, 390], 3, [1741, 1170], "beside", "2x5", 18],
    [[1920, 1200], 1, [1786, 1200], "beside", "1x10", 18],
    [[1280, 800], 1, [1191, 800], "beside", "1x10", 16],  // an 89 px band
    // Short landscape windows: a grid of two columns, not a column that wraps.
    [[844, 300], 3, [1340, 900], "beside", "2x5", 18],
    [[740, 280], 3, [1250, 840], "beside", "2x5", 18],
    // Bands of 52-87 px (Safari's toolbar on an iPad held sideways, 1213 x
    // 768) and of 27 px (1180 x 820): the picture gives up a little.
    [[1180, 758], 1, [1100, 739], "beside", "1x10", 14],
    [[1180, 746], 1, [1100, 739], "beside", "1x10", 14],
    [[1213, 768], 1, [1133, 761], "beside", "1x10", 14],
    [[1180, 820], 2, [2298, 1544], "below", "10x1", 18],
    [[2560, 1720], 1, [2489, 1672], "below", "10x1", 18],
    // Too near the picture's shape to give up less than 8 %: no bar.
    [[800, 538], 1, [800, 538], null],
];
for (const [[w, h], ratio, [pw, ph], side, grid, font] of cases) {
    const what = `${w} x ${h} @${ratio}`;
    const a = arrange({ width: w, height: h }, ratio, bar);
    assert.deepEqual(a.picture, { width: pw, height: ph }, what);
    assert.equal(a.side, side, `${what}: the bar's side`);
    const natural = fit({ width: w, height: h }, ratio);
    assert.ok(a.fit.scale <= natural.scale && a.fit.scale >= natural.scale * (1 - kMostGivenUp), what);
    // Drawn at its own scale: the picture is the program's at that scale.
    assert.deepEqual(pictureSize(a.fit), a.picture, what);
    if (!side) {
        continue;
    }
    assert.equal(`${a.grid.columns}x${a.grid.rows}`, grid, what);
    assert.equal(a.grid.font, font, what);
    // The band is what the picture leaves, the slots inside it, apart, on
    // one line each at least 44 x 44.
    const cssW = natural.width / ratio, cssH = natural.height / ratio;
    if (side === "below") {
        assert.ok(Math.abs(a.band.top - ph / ratio) < 1e-9 && a.band.height >= 48 - 1e-9, what);
        assert.ok(Math.abs(a.band.top + a.band.height - cssH) < 1e-9, what);
    } else {
        assert.ok(Math.abs(a.band.left - pw / ratio) < 1e-9 && Math.abs(a.band.left + a.band.width - cssW) < 1e-9, what);
    }
    const boxes = a.grid.slots;
    assert.equal(boxes.length, bar.count);
    for (const [i, b] of boxes.entries()) {
        assert.ok(b.width >= kButton && b.height >= kButton, `${what}: slot ${i} at least 44 x 44`);
        assert.ok(b.width >= bar.widest * font, `${what}: slot ${i} holds the widest label`);
        assert.ok(b.left >= 2 && b.top >= 2 && b.left + b.width <= a.band.width - 2 + 1e-9 &&
                  b.top + b.height <= a.band.height - 2 + 1e-9, `${what}: slot ${i} inside the band`);
        for (const c of boxes.slice(i + 1)) {
            assert.ok(b.left + b.width <= c.left || c.left + c.width <= b.left ||
                      b.top + b.height <= c.top || c.top + c.height <= b.top, `${what}: slots ${i} and on apart`);
        }
    }
    // The picture against the edge away from the bar.
    const place = picturePlace(a.fit, pw, ph, side);
    assert.equal(place.left, side === "beside" ? 0 : Math.floor((natural.width - pw) / 2), what);
    assert.equal(place.top, side === "below" ? 0 : Math.floor((natural.height - ph) / 2), what);
}

// Full screen gives the picture the whole screen, bar or none.
assert.deepEqual(arrange({ width: 1180, height: 820 }, 2, { ...bar, whole: true }).picture, { width: 2360, height: 1586 });
assert.equal(arrange({ width: 1180, height: 820 }, 2, { ...bar, whole: true }).side, null);
assert.equal(arrange({ width: 1920, height: 1200 }, 1, { ...bar, whole: true }).side, "beside");

// More buttons (an about view, sharing, opening, undoing): the same
// arithmetic, no fixed count.
for (const count of [1, 7, 8, 10]) {
    for (const [w, h, ratio] of [[1366, 768, 1], [390, 844, 3], [1024, 768, 2], [1180, 820, 2]]) {
        const a = arrange({ width: w, height: h }, ratio, { count, widest: 4 });
        assert.ok(a.side && a.grid.slots.length === count, `${count} buttons at ${w} x ${h}`);
        assert.ok(a.grid.columns * a.grid.rows >= count);
    }
}

// A band too small for any grid has none; the fewest lines that fit.
assert.equal(barGrid({ width: 40, height: 800 }, "beside", 3, 6), null);
assert.equal(barGrid({ width: 1000, height: 47 }, "below", 3, 6), null);
assert.equal(barGrid({ width: 1000, height: 48 }, "below", 3, 6).rows, 1);
assert.equal(barGrid({ width: 400, height: 300 }, "beside", 3, 6).columns, 2);

// Fractional view sizes (a zoomed or pinched viewport) floor to whole
// device pixels, without losing one to rounding error.
assert.deepEqual(fit({ width: 1093.3333, height: 614.4 }, 1.5), {
    ratio: 1.5, width: 1639, height: 921, scale: 921 / 430 });
assert.deepEqual(fit({ width: 1280 / 3, height: 800 / 3 }, 3), {
    ratio: 3, width: 1280, height: 800, scale: 800 / 430 });
assert.equal(fit({ width: 0.1, height: 0 }, 1).width, 1);
// Browser zoom on a 1280 x 800 screen: the bar stays up to 200 %.
// Up to 150 % with every slot; from 175 % the three with keys of their own
// give way.
for (const [zoom, shown] of [[1, 10], [1.1, 10], [1.25, 10], [1.5, 10], [1.75, 7], [2, 7]]) {
    const a = arrange({ width: 1280 / zoom, height: 800 / zoom }, zoom, bar);
    assert.ok(a.side, `zoom ${zoom}`);
    assert.equal(a.grid.slots.length, shown, `zoom ${zoom}`);
}

// The canvas takes the whole CSS pixels that hold the picture, and the
// device pixels those show.
assert.deepEqual(sizeFor(1191, 800, 1), { css: { width: 1191, height: 800 }, store: { width: 1191, height: 800 } });
assert.deepEqual(sizeFor(1429, 960, 1.25), { css: { width: 1144, height: 768 }, store: { width: 1430, height: 960 } });
assert.deepEqual(sizeFor(1170, 786, 3), { css: { width: 390, height: 262 }, store: { width: 1170, height: 786 } });
console.log("geometry: all cases pass");
