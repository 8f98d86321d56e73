// SPDX-License-Identifier: MIT
// Pictures for the web page's tests: twocircles-snapshot's picture of some
// keys at a scale, the scale the page should draw at in a window, and
// ImageMagick's count of differing pixels.

import { execFileSync } from "node:child_process";

import { barSlots, widestOf } from "../../app/web/page/bar.mjs";
import { arrange } from "../../app/web/page/geometry.mjs";

// twocircles-snapshot's picture after `keys` (the characters of its --keys)
// at `scale`, written to `file`.
export function snapshotPicture(snapshot, keys, scale, file, font) {
    execFileSync(snapshot, ["--keys", keys, "--scale", String(scale), "--png", file],
                 { env: { ...process.env, TWOCIRCLES_FONT: font } });
    return file;
}

// Differing pixels of two PNG files, with ImageMagick's compare; -1 when
// their sizes differ.
export function differingPixels(a, b, diff) {
    try {
        execFileSync("compare", ["-metric", "AE", a, b, diff], { stdio: "pipe" });
        return 0;
    } catch (e) {
        const text = String(e.stderr || "");
        const n = Number.parseFloat(text);
        return Number.isFinite(n) && e.status === 1 ? n : -1;
    }
}

// How the page should arrange a viewport of width x height CSS pixels at
// devicePixelRatio `ratio` (app/web/page/geometry.mjs, whose node tests pin
// it at the sizes the docs give): the scale, the picture's size and the
// bar's place, for the page's bar (with 全画面, which the engines here have)
// out of full screen.
// `shown` is how many of the bar's slots show at the start (元に戻す waits
// for a lost figure).
export function expectedArrangement(width, height, ratio, { fullscreen = true, whole = false } = {}) {
    const slots = barSlots({ fullscreen });
    const a = arrange({ width, height }, ratio, { count: slots.length, fewest: slots.filter((s) => !s.optional).length,
                                                 widest: widestOf(slots), whole });
    const placed = a.grid ? slots.slice(0, a.grid.slots.length) : [];
    return Object.assign(a, { shown: placed.filter((s) => !(s.both && s.both.hidden)).length });
}

// The scale the page should draw at in a viewport: the most device pixels
// per unit that fit the 640 x 430 screen, aspect kept, less what it gives
// up for a bar.
export function expectedScale(width, height, ratio) {
    return expectedArrangement(width, height, ratio).fit.scale;
}
