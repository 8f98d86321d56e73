// SPDX-License-Identifier: MIT
// Rewrites the page that emscripten links with the module inside it as
// base64 (-sSINGLE_FILE): the module moves into the page's first script,
// deflated and in base64 as its `twocirclesWasm` string (app/web/shell.html
// leaves it empty; app/web/page/wasm_text.mjs reads it), which the same
// script starts compiling at once (app/web/page/compile.mjs); emscripten's
// data URL is left empty (the page's instantiateWasm takes the module
// compiled; nothing fetches the URL).
//   node tools/inline_wasm.mjs PAGE.html
import { execFileSync } from "node:child_process";
import { readFileSync, writeFileSync } from "node:fs";

const path = process.argv[2];
const page = readFileSync(path, "utf8");
const prefix = "data:application/octet-stream;base64,";
const found = new RegExp(prefix.replace(/[/.+]/g, "\\$&") + "([A-Za-z0-9+/=]+)").exec(page);
if (!found) {
    console.error(`${path}: no WebAssembly module inside it as base64`);
    process.exit(1);
}
const empty = 'var twocirclesWasm="";';
const at = page.indexOf(empty);
if (at < 0 || page.indexOf(empty, at + 1) >= 0 || at > found.index) {
    console.error(`${path}: no one empty twocirclesWasm before the module to put it in`);
    process.exit(1);
}
const module = Buffer.from(found[1], "base64");
// Deflated by gzip, not by node's zlib: nodes carry zlibs whose output
// differs (Debian's node 18 the system's, newer nodes their own), and the
// kept page must be the same bytes wherever it is built. A gzip member made
// with -n is a 10-byte header with no name and no time, the raw DEFLATE
// stream, then 8 bytes of CRC and length.
const member = execFileSync("gzip", ["-9", "-n", "-c"], { input: module, maxBuffer: 1 << 26 });
if (member.length < 18 || member[0] !== 0x1f || member[1] !== 0x8b || member[3] !== 0) {
    console.error(`${path}: gzip gave no plain gzip member for the module`);
    process.exit(1);
}
const packed = member.subarray(10, member.length - 8).toString("base64");
writeFileSync(path, page.slice(0, at) + `var twocirclesWasm="${packed}";` + page.slice(at + empty.length, found.index) +
                  prefix + page.slice(found.index + found[0].length));
