// SPDX-License-Identifier: MIT
// The module's text in the page (app/web/page/wasm_text.mjs): every byte
// comes back, and the literal holds nothing an HTML <script> or a template
// literal would change or end early at.
import assert from "node:assert/strict";
import { runInNewContext } from "node:vm";
import { wasmBytes, wasmText } from "../../../app/web/page/wasm_text.mjs";

const every = Uint8Array.from({ length: 256 }, (_, i) => i);
// The bytes a literal treats apart, each before a digit, a letter and at the end.
const awkward = [0x00, 0x0d, 0x0a, 0x24, 0x3c, 0x5c, 0x60, 0x7b, 0xff];
const cases = [every, Uint8Array.from([]), Uint8Array.from([0x00]), Uint8Array.from([0x24, 0x7b, 0x7d])];
for (const b of awkward) {
    cases.push(Uint8Array.from([b, 0x31]), Uint8Array.from([b, 0x61]), Uint8Array.from([0x31, b]));
}
let seed = 7;
cases.push(Uint8Array.from({ length: 20000 }, () => (seed = (seed * 1103515245 + 12345) % 2147483648) & 0xff));

for (const bytes of cases) {
    const text = wasmText(bytes);
    assert.ok(!/[<\r\0]/.test(text), "no <, CR or NUL in the page");
    const back = wasmBytes(runInNewContext("`" + text + "`"));
    assert.deepEqual(back, bytes);
}
console.log(`the module's text: ${cases.length} cases, every byte back`);
