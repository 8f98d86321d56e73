// SPDX-License-Identifier: MIT
// The saved picture's name and the paper's colours (app/web/page/save_print.mjs).
import assert from "node:assert/strict";
import { fileName, printedColour, toPaper } from "../../../app/web/page/save_print.mjs";

assert.equal(fileName(new Date(2027, 0, 3, 4, 5, 6)), "twocircles-20270103-040506.png");
assert.equal(fileName(new Date(2026, 11, 31, 23, 59, 59)), "twocircles-20261231-235959.png");

// The palette's sixteen colours on paper: black and white swapped, the
// bright ones as their dark twins, the dark ones as they are.
const palette = [0x000000, 0x0000aa, 0x00aa00, 0x00aaaa, 0xaa0000, 0xaa00aa, 0xaa5500, 0xaaaaaa,
                 0x555555, 0x5555ff, 0x55ff55, 0x55ffff, 0xff5555, 0xff55ff, 0xffff55, 0xffffff];
const paper = [0xffffff, 0x0000aa, 0x00aa00, 0x00aaaa, 0xaa0000, 0xaa00aa, 0xaa5500, 0x555555,
               0x555555, 0x0000aa, 0x00aa00, 0x00aaaa, 0xaa0000, 0xaa00aa, 0xaa5500, 0x000000];
assert.deepEqual(palette.map(printedColour), paper);

// In place, alpha kept.
const pixels = new Uint8ClampedArray([0, 0, 0, 255, 0x55, 0xff, 0xff, 255, 1, 2, 3, 255]);
toPaper(pixels);
assert.deepEqual(Array.from(pixels), [255, 255, 255, 255, 0, 0xaa, 0xaa, 255, 1, 2, 3, 255]);
console.log("save and print: all cases pass");
