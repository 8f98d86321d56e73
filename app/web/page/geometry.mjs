// SPDX-License-Identifier: MIT
// The picture's size and place in the window, and the command bar's band:
// arithmetic alone, no document, so that node can test it
// (tests/web/page/geometry_test.mjs).

// The program's logical screen.
export const kWidth = 640;
export const kHeight = 430;
// The most the program draws at: 6 bytes a pixel (two planes and the
// picture) stay under 300 MB, and the canvas under what browsers allow.
export const kMaxScale = 12;
// The least band, in CSS pixels, that gets a command bar.
export const kBand = 48;

// Whole device pixels available in a view of view.width x view.height CSS
// pixels at devicePixelRatio `ratio`, and the scale that fills them with the
// 640 x 430 screen, aspect kept.
export function fit(view, ratio) {
    const width = Math.max(1, Math.floor(view.width * ratio + 1e-6));
    const height = Math.max(1, Math.floor(view.height * ratio + 1e-6));
    return { ratio, width, height, scale: Math.min(width / kWidth, height / kHeight) };
}

// The picture's size in device pixels at the scale that fits.
export function pictureSize(f) {
    return { width: Math.max(1, Math.round(kWidth * f.scale)),
             height: Math.max(1, Math.round(kHeight * f.scale)) };
}

// The canvas's size in CSS pixels and its backing store, for a picture of
// width x height device pixels. Browsers size elements in whole CSS pixels
// (at a whole devicePixelRatio, a canvas 1190.5 px wide is shown 1191 wide,
// one column doubled), so the canvas takes the whole CSS pixels that hold
// the picture and as many device pixels as those show: the picture at its
// top left, less than a CSS pixel of black beyond.
export function sizeFor(width, height, ratio) {
    const css = { width: Math.ceil(width / ratio - 1e-6), height: Math.ceil(height / ratio - 1e-6) };
    return { css, store: { width: Math.round(css.width * ratio), height: Math.round(css.height * ratio) } };
}

// The band the picture leaves free, below it or beside it (the wider of the
// two), in CSS pixels, for a picture of width x height device pixels: side
// is "below", "beside", or null where neither is at least kBand wide.
export function freeBand(f, width, height) {
    const below = (f.height - height) / f.ratio;
    const beside = (f.width - width) / f.ratio;
    const side = Math.max(below, beside) < kBand ? null : below >= beside ? "below" : "beside";
    return { side, below, beside };
}

// Where the picture goes, in device pixels: centred, or against the edge
// away from the bar's side.
export function picturePlace(f, width, height, side) {
    return { left: side === "beside" ? 0 : Math.floor((f.width - width) / 2),
             top: side === "below" ? 0 : Math.floor((f.height - height) / 2) };
}
