// SPDX-License-Identifier: MIT
// The figure's code in a PNG picture, as the desktop and the snapshot tool
// write it (app/png/png_file.h): a tEXt chunk with the keyword
// "twocircles figure" before the pixels. Pure, so that node can test it
// against the desktop's pictures (tests/web/page/figure_png_test.mjs).

export const kFigureKeyword = "twocircles figure";
const kSignature = [137, 80, 78, 71, 13, 10, 26, 10];

let crcTable = null;
function crc32(bytes, start, end) {
    if (!crcTable) {
        crcTable = new Int32Array(256);
        for (let n = 0; n < 256; ++n) {
            let c = n;
            for (let k = 0; k < 8; ++k) {
                c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
            }
            crcTable[n] = c;
        }
    }
    let c = -1;
    for (let i = start; i < end; ++i) {
        c = crcTable[(c ^ bytes[i]) & 0xff] ^ (c >>> 8);
    }
    return (c ^ -1) >>> 0;
}

function word(bytes, at) {
    return ((bytes[at] << 24) | (bytes[at + 1] << 16) | (bytes[at + 2] << 8) | bytes[at + 3]) >>> 0;
}

function ascii(bytes, start, end) {
    let text = "";
    for (let i = start; i < end; ++i) {
        text += String.fromCharCode(bytes[i]);
    }
    return text;
}

// The PNG `png` (a Uint8Array, as a canvas saves it) with the figure's
// code in a tEXt chunk right after its header.
export function withFigureCode(png, code) {
    const data = kFigureKeyword.length + 1 + code.length;
    const chunk = new Uint8Array(12 + data);
    const view = new DataView(chunk.buffer);
    view.setUint32(0, data);
    const text = "tEXt" + kFigureKeyword + "\0" + code;
    for (let i = 0; i < text.length; ++i) {
        chunk[4 + i] = text.charCodeAt(i);
    }
    view.setUint32(8 + data, crc32(chunk, 4, 8 + data));
    const afterHeader = 8 + 12 + word(png, 8);  // the signature, then IHDR
    const out = new Uint8Array(png.length + chunk.length);
    out.set(png.subarray(0, afterHeader), 0);
    out.set(chunk, afterHeader);
    out.set(png.subarray(afterHeader), afterHeader + chunk.length);
    return out;
}

// What a file (a Uint8Array) says of its figure: { code } or { error },
// the error "notPng" (no PNG signature), "broken" (a chunk cut short or
// damaged, or no end) or "none" (a whole PNG without the code).
export function figureCodeOfPng(bytes) {
    if (bytes.length < 8 || kSignature.some((b, i) => bytes[i] !== b)) {
        return { error: "notPng" };
    }
    let code = null;
    for (let at = 8; ;) {
        if (at + 12 > bytes.length) {
            return { error: "broken" };
        }
        const length = word(bytes, at);
        const end = at + 8 + length;
        if (end + 4 > bytes.length || crc32(bytes, at + 4, end) !== word(bytes, end)) {
            return { error: "broken" };
        }
        const type = ascii(bytes, at + 4, at + 8);
        if (type === "IEND") {
            return code === null ? { error: "none" } : { code };
        }
        if (type === "tEXt" && code === null) {
            const text = ascii(bytes, at + 8, end);
            const zero = text.indexOf("\0");
            if (zero >= 0 && text.slice(0, zero) === kFigureKeyword) {
                code = text.slice(zero + 1);
            }
        }
        at = end + 4;
    }
}
