// SPDX-License-Identifier: MIT
// The module's text in the page (app/web/page/wasm_text.mjs): what the build
// writes (raw DEFLATE in base64, tools/inline_wasm.mjs) comes back byte for
// byte, by the browser's inflater and by the page's own, for every kind of
// DEFLATE block; damaged text is refused, not read as another module.
import assert from "node:assert/strict";
import { constants, deflateRawSync } from "node:zlib";
import { inflate, wasmBytes } from "../../../app/web/page/wasm_text.mjs";

let seed = 7;
const noise = (n) => Uint8Array.from({ length: n }, () => (seed = (seed * 1103515245 + 12345) % 2147483648) >> 16 & 0xff);
// Text with repeats near and far (distances up to 32 KB, lengths up to 258).
const words = ["circle", "tangent", "の円と直線", "\0\0\0\0", "radius"];
const prose = new TextEncoder().encode(Array.from({ length: 9000 }, (_, i) => words[(i * i) % 5]).join(" "));
const runs = new Uint8Array(70000).map((_, i) => (i % 40000 < 300 ? 0 : i >> 9));
const cases = [
    ["empty", new Uint8Array(0), {}],
    ["one byte", Uint8Array.of(0x42), {}],
    ["every byte, fixed codes", Uint8Array.from({ length: 256 }, (_, i) => i), { strategy: constants.Z_FIXED }],
    ["noise, stored blocks", noise(200000), { level: 0 }],
    ["noise, dynamic codes", noise(5000), {}],
    ["prose, dynamic codes", prose, { level: 9, memLevel: 9 }],
    ["prose, Huffman only", prose, { strategy: constants.Z_HUFFMAN_ONLY }],
    ["runs, run-length", runs, { strategy: constants.Z_RLE }],
    ["runs, fixed codes", runs, { strategy: constants.Z_FIXED }],
];
for (const [name, bytes, options] of cases) {
    const packed = deflateRawSync(bytes, options);
    assert.deepEqual(inflate(new Uint8Array(packed)), bytes, `${name}: the page's inflater`);
    const back = new Uint8Array(await wasmBytes(packed.toString("base64")));
    assert.deepEqual(back, bytes, `${name}: the browser's inflater`);
}

// Damaged: cut short, a block of the reserved type, a distance before the
// start, a stored block whose length's complement is wrong.
const packed = new Uint8Array(deflateRawSync(prose, { level: 9 }));
// A last block of fixed codes whose first code is a match (length 3,
// distance 1): bits written first to last, Huffman codes from their top bit.
function fixedBlock(codes) {
    const bits = [1, 1, 0];
    for (const [code, length] of codes) {
        for (let i = length - 1; i >= 0; --i) bits.push(code >> i & 1);
    }
    return Uint8Array.from({ length: Math.ceil(bits.length / 8) },
                          (_, i) => bits.slice(i * 8, i * 8 + 8).reduce((b, bit, j) => b | bit << j, 0));
}
assert.deepEqual(inflate(fixedBlock([[0x30 + 0x61, 8], [0b0000001, 7], [0, 5], [0, 7]])),
                 new TextEncoder().encode("aaaa"), "a match of fixed codes");
const damaged = [
    ["cut short", packed.subarray(0, packed.length >> 1)],
    ["reserved block type", Uint8Array.of(0x07, 0x00)],
    ["distance before the start", fixedBlock([[0b0000001, 7], [0, 5], [0, 7]])],
    ["stored length's complement", Uint8Array.of(0x01, 0x02, 0x00, 0xfd, 0xfe, 0x41, 0x42)],
];
for (const [name, bytes] of damaged) {
    assert.throws(() => inflate(bytes), /damaged/, `${name}: the page's inflater refuses it`);
    await assert.rejects(wasmBytes(Buffer.from(bytes).toString("base64")), `${name}: the browser's refuses it`);
}
// A browser without DecompressionStream takes the page's inflater.
const kept = globalThis.DecompressionStream;
globalThis.DecompressionStream = undefined;
try {
    assert.deepEqual(new Uint8Array(await wasmBytes(Buffer.from(packed).toString("base64"))), prose);
} finally {
    globalThis.DecompressionStream = kept;
}
console.log(`the module's text: ${cases.length} kinds of DEFLATE back byte for byte, ${damaged.length} damaged refused`);
