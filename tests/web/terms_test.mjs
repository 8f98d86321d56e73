// SPDX-License-Identifier: MIT
// The page carries its terms: its 情報 view holds the texts of the licences
// and notices, the font built into it is named as its licence asks of a cut-
// down copy (no "IPA" in its names or its file's name), and the notes say
// how to build the page with the original font instead.
//   node tests/web/terms_test.mjs PAGE FONT
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { basename } from "node:path";
import { inflateRawSync } from "node:zlib";

const [pagePath, fontPath] = process.argv.slice(2);
const root = new URL("../../", import.meta.url);
const page = readFileSync(pagePath, "utf8");
const font = readFileSync(fontPath);

// The view's text as the page holds it (HTML-escaped inside #about; as
// emscripten writes the page, no more than one blank line in a row).
const blankLines = (t) => t.replace(/\n{3,}/g, "\n\n");
const view = /<dialog id="about"[^>]*>([^]*?)<\/dialog>/.exec(page);
assert.ok(view, "the page has its 情報 view");
const text = view[1].replace(/&lt;/g, "<").replace(/&gt;/g, ">").replace(/&amp;/g, "&");
for (const file of ["LICENSE", "LICENSES/IPA.txt"]) {
    const want = blankLines(readFileSync(new URL(file, root), "utf8").trim());
    assert.ok(text.includes(want), `the view holds ${file} as it is`);
}
for (const want of [/Portions of this software are copyright © 20\d\d The FreeType Project \(www\.freetype\.org\)\. All rights reserved\./,
                    /Copyright \(c\) 2010-20\d\d The Emscripten Authors\s+Permission is hereby granted/,
                    /Copyright © 2005-20\d\d Rich Felker, et al\.\s+Permission is hereby granted/]) {
    assert.match(text, want);
}

// The font's name records (its name table), decoded, and the table's bytes.
function names(sfnt) {
    const tables = sfnt.readUInt16BE(4);
    for (let i = 0; i < tables; ++i) {
        const entry = 12 + 16 * i;
        if (sfnt.toString("latin1", entry, entry + 4) !== "name") continue;
        const table = sfnt.readUInt32BE(entry + 8);
        const count = sfnt.readUInt16BE(table + 2), strings = table + sfnt.readUInt16BE(table + 4);
        return Array.from({ length: count }, (_, r) => {
            const record = table + 6 + 12 * r;
            const [platform, , , nameId, length, offset] = [0, 2, 4, 6, 8, 10].map((o) => sfnt.readUInt16BE(record + o));
            const bytes = sfnt.subarray(strings + offset, strings + offset + length);
            const value = platform === 1 ? bytes.toString("latin1") : Buffer.from(bytes).swap16().toString("utf16le");
            return { nameId, value };
        }).concat([{ table: sfnt.subarray(table, table + sfnt.readUInt32BE(entry + 12)) }]);
    }
    return [];
}
const records = names(font);
const table = records.pop().table;
// The font the page holds has this name table, and no other names (the
// module's data, where the optimiser may have split the font at runs of
// zeros, holds no "IPA" in UTF-16 as a name table writes it).
const wasm = /<script>var twocirclesWasm="([A-Za-z0-9+/=]*)";/.exec(page);
assert.ok(wasm, "the page holds its module");
const module = inflateRawSync(Buffer.from(wasm[1], "base64"));
assert.ok(WebAssembly.validate(module), "the page's module, read back, is WebAssembly");
assert.ok(module.includes(table), `the page's module holds the name table of ${basename(fontPath)}`);
assert.ok(!/\0[Ii]\0[Pp]\0[Aa]/.test(module.toString("latin1")), "the page's module holds no font name with IPA");
assert.ok(records.some((r) => r.nameId === 1 && r.value === "twocircles Gothic"), "the font has a family name of its own");
for (const { nameId, value } of records) {
    assert.ok(!/ipa/i.test(value), `name ${nameId} of the page's font, "${value}", holds no IPA`);
}
assert.ok(!/ipa/i.test(basename(fontPath)), `the font's file name ${basename(fontPath)} holds no IPA`);

// The way back to the original font, in the notes.
const notes = readFileSync(new URL("docs/web-page.md", root), "utf8");
assert.ok(/bash scripts\/build-web\.sh --original-font/.test(notes) && /fonts-ipafont-gothic/.test(notes),
          "docs/web-page.md says how to build the page with the original font");
console.log(`the page's terms: ${records.length} font names, none with IPA; the texts and the notes' way back`);
