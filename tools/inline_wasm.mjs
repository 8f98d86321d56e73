// SPDX-License-Identifier: MIT
// Rewrites the page that emscripten links with the module inside it as
// base64 (-sSINGLE_FILE): the module moves into a script of its own just
// before emscripten's, deflated and in base64 as the page's `twocirclesWasm`
// string (app/web/page/wasm_text.mjs), which the same script hands at once
// to the page's twocirclesCompile; emscripten's data URL is left empty (the
// page's instantiateWasm takes the module compiled; nothing fetches the
// URL).
//   node tools/inline_wasm.mjs PAGE.html
import { readFileSync, writeFileSync } from "node:fs";
import { deflateRawSync } from "node:zlib";

const path = process.argv[2];
const page = readFileSync(path, "utf8");
const prefix = "data:application/octet-stream;base64,";
const found = new RegExp(prefix.replace(/[/.+]/g, "\\$&") + "([A-Za-z0-9+/=]+)").exec(page);
if (!found) {
    console.error(`${path}: no WebAssembly module inside it as base64`);
    process.exit(1);
}
const script = page.lastIndexOf("<script", found.index);
const module = Buffer.from(found[1], "base64");
const packed = deflateRawSync(module, { level: 9, memLevel: 9 }).toString("base64");
const carried = `<script>var twocirclesWasm="${packed}";twocirclesCompile()</script>\n`;
writeFileSync(path, page.slice(0, script) + carried + page.slice(script, found.index) + prefix +
                  page.slice(found.index + found[0].length));
