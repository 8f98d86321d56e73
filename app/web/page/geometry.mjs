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

// The band the picture leaves free, below it or beside it, in CSS pixels,
// for a picture of width x height device pixels.
export function freeBand(f, width, height) {
    return { below: (f.height - height) / f.ratio, beside: (f.width - width) / f.ratio };
}

// Where the picture goes, in device pixels: centred, or against the edge
// away from the bar's side.
export function picturePlace(f, width, height, side) {
    return { left: side === "beside" ? 0 : Math.floor((f.width - width) / 2),
             top: side === "below" ? 0 : Math.floor((f.height - height) / 2) };
}

// The command bar's buttons, in CSS pixels: at least 44 x 44, their label
// on one line with kPad either side, kGap apart (kTightGap where that is
// what makes them fit), kMargin inside the band. The label's font is the
// largest of kFonts that fits; labels are measured in ems (a full-width
// character, and any symbol, one em, which it is in every Japanese font; a
// Latin one at most 0.6), so the layout is the same in every engine and
// needs no text laid out before the first frame.
export const kButton = 44;
const kPad = 10, kGap = 8, kTightGap = 4, kMargin = 2;
const kFonts = [18, 16, 14];
// The most of its size the picture gives up to make room for a bar.
export const kMostGivenUp = 0.08;

// A label's width in ems.
export function ems(label) {
    let width = 0;
    for (const c of label) {
        width += c.codePointAt(0) >= 0x2000 ? 1 : 0.6;
    }
    return width;
}

// The grid of `count` slots, each `widest` ems wide at most, in a band of
// band.width x band.height CSS pixels on `side`: a column (or a few) beside
// the picture, a row (or a few) below it, the fewest that fit, centred;
// null when none fits. Each slot keeps its place whatever it shows.
export function barGrid(band, side, widest, count) {
    for (const font of kFonts) {
        const width = Math.max(kButton, Math.ceil(widest * font) + 2 * kPad);
        for (const gap of [kGap, kTightGap]) {
            for (let lines = 1; lines <= count; ++lines) {
                const columns = side === "beside" ? lines : Math.ceil(count / lines);
                const rows = Math.ceil(count / columns);
                const across = columns * width + (columns - 1) * gap;
                const down = rows * kButton + (rows - 1) * gap;
                if (across <= band.width - 2 * kMargin && down <= band.height - 2 * kMargin) {
                    return { font, columns, rows, gap, width, height: kButton,
                             slots: slots(count, columns, width, gap,
                                          Math.floor((band.width - across) / 2),
                                          Math.floor((band.height - down) / 2)) };
                }
            }
        }
    }
    return null;
}

// Each slot's box in the bar, row by row; a last row that is not full is
// centred under the others.
function slots(count, columns, width, gap, left, top) {
    const boxes = [];
    for (let i = 0; i < count; ++i) {
        const row = Math.floor(i / columns), column = i % columns;
        const inRow = Math.min(columns, count - row * columns);
        const shift = Math.floor((columns - inRow) * (width + gap) / 2);
        boxes.push({ left: left + shift + column * (width + gap), top: top + row * (kButton + gap),
                     width, height: kButton });
    }
    return boxes;
}

// The picture's size and the bar's place for a view of view.width x
// view.height CSS pixels at devicePixelRatio `ratio`, with a bar of `count`
// slots `widest` ems wide (count 0: no bar). The picture takes the scale
// that fits when its band (the wider first) holds the bar; else it gives up
// as little of its size as makes a band that does, up to kMostGivenUp
// (drawn at that scale, so still pixel for pixel), unless `whole` (full
// screen) or that would take more: then the picture has the whole view and
// there is no bar. Returns the fit (with the scale drawn at), the picture's
// size in device pixels, the bar's side ("below", "beside" or null), its
// band's box in CSS pixels and its grid. Where no band holds all the slots,
// the first `fewest` (bar.mjs: those without a key of their own) are
// arranged alone.
export function arrange(view, ratio, { count, fewest, widest, whole }) {
    const all = arrangeSlots(view, ratio, { count, widest, whole });
    return all.side || !fewest || fewest >= count ? all : arrangeSlots(view, ratio, { count: fewest, widest, whole });
}

function arrangeSlots(view, ratio, { count, widest, whole }) {
    const f = fit(view, ratio);
    const natural = pictureSize(f);
    const none = { fit: f, picture: natural, side: null, band: null, grid: null };
    if (!count) {
        return none;
    }
    const tryAt = (picture, side) => {
        const free = freeBand(f, picture.width, picture.height);
        const band = side === "below"
            ? { left: 0, top: picture.height / f.ratio, width: f.width / f.ratio, height: free.below }
            : { left: picture.width / f.ratio, top: 0, width: free.beside, height: f.height / f.ratio };
        const grid = barGrid(band, side, widest, count);
        return grid && { fit: Object.assign({}, f, { scale: picture.scale || f.scale }),
                         picture: { width: picture.width, height: picture.height }, side, band, grid };
    };
    const free = freeBand(f, natural.width, natural.height);
    const sides = free.below >= free.beside ? ["below", "beside"] : ["beside", "below"];
    for (const side of sides) {
        const done = tryAt(natural, side);
        if (done) {
            return done;
        }
    }
    if (whole) {
        return none;
    }
    // The largest scale, a device pixel less at a time, whose band holds the bar.
    let best = null;
    for (const side of sides) {
        const logical = side === "below" ? kHeight : kWidth;
        for (let size = (side === "below" ? natural.height : natural.width) - 1;
             size / logical >= f.scale * (1 - kMostGivenUp) - 1e-9; --size) {
            const scale = size / logical;
            if (best && scale <= best.fit.scale) {
                break;
            }
            const done = tryAt({ width: Math.max(1, Math.round(kWidth * scale)),
                                 height: Math.max(1, Math.round(kHeight * scale)), scale }, side);
            if (done) {
                best = done;
                break;
            }
        }
    }
    return best || none;
}
