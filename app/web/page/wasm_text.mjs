// SPDX-License-Identifier: MIT
// The WebAssembly module as the page carries it: deflated (raw DEFLATE) and
// in base64, written by tools/inline_wasm.mjs at build time. The page's
// gzip cannot pack deflated bytes further, and base64 of them costs it about
// what the bytes would; the text is ASCII, which a browser decodes and its
// script parser scans sooner than the module's bytes one character each
// (one in 14 above U+007F, two bytes in UTF-8), and it is little more than
// half as long.

// The packed bytes of base64 text.
function base64Bytes(text) {
    if (Uint8Array.fromBase64) {
        return Uint8Array.fromBase64(text);
    }
    const binary = atob(text);
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; ++i) {
        bytes[i] = binary.charCodeAt(i);
    }
    return bytes;
}

// The bytes a stream's reader gives, read in promise jobs alone (a
// Response's arrayBuffer() waits for tasks).
function readAll(reader) {
    const chunks = [];
    let length = 0;
    const next = () => reader.read().then(({ done, value }) => {
        if (!done) {
            chunks.push(value);
            length += value.length;
            return next();
        }
        const bytes = new Uint8Array(length);
        let at = 0;
        for (const chunk of chunks) {
            bytes.set(chunk, at);
            at += chunk.length;
        }
        return bytes;
    });
    return next();
}

// A promise of the module's bytes: inflated by the browser where it can
// (DecompressionStream's "deflate-raw": Chrome 103, Safari 16.4, Firefox
// 113), by inflate() below where it cannot.
export function wasmBytes(text) {
    const packed = base64Bytes(text);
    if (typeof DecompressionStream === "function") {
        let stream = null;
        try {
            stream = new DecompressionStream("deflate-raw");
        } catch (error) {
            // A browser with only "gzip" and "deflate".
        }
        if (stream) {
            // A stream of the script's own making rather than a Blob's: its
            // chunk goes through the inflater in promise jobs, right after
            // this script, not in tasks that wait for the scripts after it.
            const source = new ReadableStream({
                start(controller) {
                    controller.enqueue(packed);
                    controller.close();
                },
            });
            return readAll(source.pipeThrough(stream).getReader());
        }
    }
    return new Promise((resolve) => resolve(inflate(packed)));
}

// DEFLATE's tables: a length's or a distance's base and extra bits by code,
// the order of the code lengths' code lengths.
const kLengthExtra = Uint8Array.from({ length: 29 }, (_, i) => (i < 8 || i === 28 ? 0 : (i >> 2) - 1));
const kLengthBase = new Uint16Array(29);
const kDistanceExtra = Uint8Array.from({ length: 30 }, (_, i) => (i < 4 ? 0 : (i >> 1) - 1));
const kDistanceBase = new Uint16Array(30);
kLengthBase[0] = 3;
for (let i = 1; i < 28; ++i) {
    kLengthBase[i] = kLengthBase[i - 1] + (1 << kLengthExtra[i - 1]);
}
kLengthBase[28] = 258;
kDistanceBase[0] = 1;
for (let i = 1; i < 30; ++i) {
    kDistanceBase[i] = kDistanceBase[i - 1] + (1 << kDistanceExtra[i - 1]);
}
const kCodeLengthOrder = [16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15];

// A canonical Huffman code from its code lengths: how many codes of each
// length, and the symbols in the order of their codes.
function huffman(lengths) {
    const count = new Uint16Array(16);
    for (const length of lengths) {
        ++count[length];
    }
    count[0] = 0;
    const offset = new Uint16Array(16);
    for (let length = 1; length < 15; ++length) {
        offset[length + 1] = offset[length] + count[length];
    }
    const symbol = new Uint16Array(lengths.length);
    lengths.forEach((length, s) => {
        if (length) {
            symbol[offset[length]++] = s;
        }
    });
    return { count, symbol };
}

function corrupt() {
    throw new Error("the page's module is damaged");
}

// Raw DEFLATE (RFC 1951) inflated, for a browser without its own.
export function inflate(input) {
    let out = new Uint8Array(input.length * 3 + 1024);
    let size = 0;
    let at = 0, held = 0, heldBits = 0;
    function bits(n) {
        while (heldBits < n) {
            if (at >= input.length) {
                corrupt();
            }
            held |= input[at++] << heldBits;
            heldBits += 8;
        }
        const value = held & ((1 << n) - 1);
        held >>>= n;
        heldBits -= n;
        return value;
    }
    function room(n) {
        if (size + n > out.length) {
            const more = new Uint8Array(Math.max(out.length * 2, size + n));
            more.set(out.subarray(0, size));
            out = more;
        }
    }
    // A code read a bit at a time, shortest codes first.
    function decode({ count, symbol }) {
        let code = 0, first = 0, index = 0;
        for (let length = 1; length < 16; ++length) {
            code |= bits(1);
            const n = count[length];
            if (code - first < n) {
                return symbol[index + code - first];
            }
            index += n;
            first = (first + n) << 1;
            code <<= 1;
        }
        return corrupt();
    }
    function block(literals, distances) {
        for (;;) {
            let s = decode(literals);
            if (s < 256) {
                room(1);
                out[size++] = s;
            } else if (s === 256) {
                return;
            } else {
                s -= 257;
                if (s >= 29) {
                    corrupt();
                }
                const length = kLengthBase[s] + bits(kLengthExtra[s]);
                const d = decode(distances);
                if (d >= 30) {
                    corrupt();
                }
                const distance = kDistanceBase[d] + bits(kDistanceExtra[d]);
                if (distance > size) {
                    corrupt();
                }
                room(length);
                for (let i = 0; i < length; ++i, ++size) {
                    out[size] = out[size - distance];
                }
            }
        }
    }
    const fixedLengths = Array.from({ length: 288 }, (_, s) => (s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8));
    let last = 0;
    while (!last) {
        last = bits(1);
        const type = bits(2);
        if (type === 0) {
            // Stored: from the next byte, its length and the length's
            // complement, then the bytes.
            held = heldBits = 0;
            if (at + 4 > input.length) {
                corrupt();
            }
            const length = input[at] | (input[at + 1] << 8);
            if ((length ^ (input[at + 2] | (input[at + 3] << 8))) !== 0xffff || at + 4 + length > input.length) {
                corrupt();
            }
            room(length);
            out.set(input.subarray(at + 4, at + 4 + length), size);
            size += length;
            at += 4 + length;
        } else if (type === 1) {
            block(huffman(fixedLengths), huffman(new Array(30).fill(5)));
        } else if (type === 2) {
            const nLiterals = bits(5) + 257, nDistances = bits(5) + 1, nLengths = bits(4) + 4;
            const lengthsOfLengths = new Array(19).fill(0);
            for (let i = 0; i < nLengths; ++i) {
                lengthsOfLengths[kCodeLengthOrder[i]] = bits(3);
            }
            const lengthCode = huffman(lengthsOfLengths);
            const lengths = [];
            while (lengths.length < nLiterals + nDistances) {
                const s = decode(lengthCode);
                if (s < 16) {
                    lengths.push(s);
                } else {
                    if (s === 16 && !lengths.length) {
                        corrupt();
                    }
                    const [value, n] = s === 16 ? [lengths[lengths.length - 1], 3 + bits(2)] :
                        s === 17 ? [0, 3 + bits(3)] : [0, 11 + bits(7)];
                    for (let i = 0; i < n; ++i) {
                        lengths.push(value);
                    }
                }
            }
            if (lengths.length > nLiterals + nDistances) {
                corrupt();
            }
            block(huffman(lengths.slice(0, nLiterals)), huffman(lengths.slice(nLiterals)));
        } else {
            corrupt();
        }
    }
    return out.slice(0, size);
}
