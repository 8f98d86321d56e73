// SPDX-License-Identifier: MIT
// The WebAssembly module as the page carries it: one character a byte
// (U+0000-U+00FF) in a template literal, which gzip packs nearly as tightly
// as the bytes themselves, where base64's six bits a character cost the
// gzipped page a fifth more. tools/inline_wasm.mjs writes it at build time;
// the page reads it back before compiling.

// The bytes as the text of a JavaScript template literal that is safe inside
// an HTML <script>: no `<` (so no </script>), no CR (which HTML turns into
// LF), no NUL (which HTML replaces), no `, \ or $.
export function wasmText(bytes) {
    let text = "";
    for (let i = 0; i < bytes.length; ++i) {
        const b = bytes[i];
        if (b === 0x00) {
            // \0 before a digit would be an octal escape, which a template
            // literal refuses.
            const next = i + 1 < bytes.length ? bytes[i + 1] : 0;
            text += next >= 0x30 && next <= 0x39 ? "\\x00" : "\\0";
        } else if (b === 0x0d) {
            text += "\\r";
        } else if (b === 0x3c) {
            text += "\\x3c";
        } else if (b === 0x24 || b === 0x5c || b === 0x60) {
            text += "\\" + String.fromCharCode(b);
        } else {
            text += String.fromCharCode(b);
        }
    }
    return text;
}

// The bytes of the string the literal gives.
export function wasmBytes(text) {
    const bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; ++i) {
        bytes[i] = text.charCodeAt(i);
    }
    return bytes;
}
