// SPDX-License-Identifier: MIT
// The figure's code in a PNG (app/web/page/figure_png.mjs): put in after
// the header as a tEXt chunk, read back, and what a file without one, or a
// broken one, gives. (That the desktop's libpng reads the page's pictures,
// and the page the desktop's, the browser test figure.mjs checks.)
import assert from "node:assert/strict";
import { deflateSync } from "node:zlib";
import { figureCodeOfPng, withFigureCode } from "../../../app/web/page/figure_png.mjs";

// A PNG of 2 x 1 black pixels, its chunks' CRCs worked out here.
function crc(bytes) {
    let c = 0xffffffff;
    for (const b of bytes) {
        c ^= b;
        for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    }
    return (c ^ 0xffffffff) >>> 0;
}
function chunk(type, data) {
    const body = Buffer.concat([Buffer.from(type, "latin1"), data]);
    const out = Buffer.alloc(12 + data.length);
    out.writeUInt32BE(data.length, 0);
    body.copy(out, 4);
    out.writeUInt32BE(crc(body), 8 + data.length);
    return out;
}
const header = Buffer.alloc(13);
header.writeUInt32BE(2, 0);
header.writeUInt32BE(1, 4);
header[8] = 8;  // bit depth
header[9] = 2;  // RGB
const png = new Uint8Array(Buffer.concat([
    Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk("IHDR", header),
    chunk("IDAT", deflateSync(Buffer.alloc(7))), chunk("IEND", Buffer.alloc(0))]));

assert.deepEqual(figureCodeOfPng(png), { error: "none" });
const coded = withFigureCode(png, "1R12DA");
assert.deepEqual(figureCodeOfPng(coded), { code: "1R12DA" });
// Right after the header, as the desktop's are, and a chunk any reader checks.
assert.equal(Buffer.from(coded.subarray(33 + 4, 33 + 8)).toString("latin1"), "tEXt");
assert.deepEqual(Buffer.from(coded.subarray(33, 33 + 12 + 24)),
                 chunk("tEXt", Buffer.from("twocircles figure\u00001R12DA", "latin1")));
assert.deepEqual(coded.subarray(0, 33), png.subarray(0, 33));
assert.deepEqual(coded.subarray(33 + 36), png.subarray(33));
// Another text chunk before it is passed over.
const other = new Uint8Array(Buffer.concat([Buffer.from(png.subarray(0, 33)),
    chunk("tEXt", Buffer.from("Software\u0000x", "latin1")), Buffer.from(coded.subarray(33))]));
assert.deepEqual(figureCodeOfPng(other), { code: "1R12DA" });

// Files that give no code.
const flipped = new Uint8Array(coded);
flipped[33 + 8 + 20] ^= 1;  // a letter of the code: its CRC no longer holds
const cases = [
    [new Uint8Array(0), "notPng"],
    [new Uint8Array(Buffer.from("just some words")), "notPng"],
    [coded.subarray(0, coded.length - 12), "broken"],  // no IEND
    [coded.subarray(0, 40), "broken"],
    [flipped, "broken"],
];
for (const [bytes, error] of cases) {
    assert.deepEqual(figureCodeOfPng(bytes), { error });
}
console.log("figure_png: all checks passed");
