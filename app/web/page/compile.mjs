// SPDX-License-Identifier: MIT
// The page's first script, after the module's text (tools/inline_wasm.mjs
// writes it into twocirclesWasm, wasm_text.mjs reads it): the module's
// compiling starts before the rest of the page is parsed and the page's
// script runs, so that the browser compiles on threads of its own
// meanwhile. main.mjs's instantiateWasm takes twocirclesCompiled.
import { wasmBytes } from "./wasm_text.mjs";

if (typeof WebAssembly === "object") {
    try {
        window.twocirclesCompiled = wasmBytes(window.twocirclesWasm).then((bytes) => WebAssembly.compile(bytes));
    } catch (error) {
        window.twocirclesCompiled = Promise.reject(error);
    }
}
window.twocirclesWasm = null;  // 0.15 MB the page need not keep
