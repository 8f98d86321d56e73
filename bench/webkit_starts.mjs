// SPDX-License-Identifier: MIT
// How often WebKitGTK's WebAssembly traps while the page starts: the page
// loaded again and again in MiniBrowser (WebKitWebDriver), LOADS loads in
// each of SESSIONS browsers, at 640 x 400 CSS px and density 2 (a size where
// CI saw it). A load counts as trapped when the page started once more after
// a trap (status().restartedAfter) or, in a page without that, ended with no
// frame; each trap's stack is printed, and the total at the end:
//   bash tests/windowed/own_display.sh 2560x2600 node bench/webkit_starts.mjs \
//       [--page build-web/twocircles.html] [--sessions 50] [--loads 20]
// JavaScriptCore's options pass through the environment to the page's web
// process (JSC_useBBQJIT=0 and the like), so the same loop tells which of
// its tiers the trap needs. Measured so far: docs/web-page.md.

import { existsSync, readFileSync, readdirSync } from "node:fs";
import { createServer } from "node:http";
import { join, resolve } from "node:path";
import { findOnPath } from "../tests/web/machine.mjs";
import { launch } from "../tests/web/drivers/webkit.mjs";

const options = { page: "build-web/twocircles.html", sessions: 50, loads: 20 };
for (let i = 2; i < process.argv.length; ++i) {
    const a = process.argv[i];
    if (a === "--page") options.page = process.argv[++i];
    else if (a === "--sessions") options.sessions = Number(process.argv[++i]);
    else if (a === "--loads") options.loads = Number(process.argv[++i]);
    else {
        console.error(`webkit_starts: unknown argument ${a}`);
        process.exit(2);
    }
}
const driver = findOnPath("WebKitWebDriver");
const miniBrowser = readdirSync("/usr/lib").map((d) => join("/usr/lib", d, "webkit2gtk-4.1", "MiniBrowser"))
    .find((p) => existsSync(p));
if (!driver || !miniBrowser) {
    console.error("webkit_starts: install Debian's webkit2gtk-driver libwebkit2gtk-4.1-0");
    process.exit(1);
}

// The page, with what goes wrong in it recorded from its first line on.
const kRecorder = `<script>window.twocirclesErrors = [];
addEventListener("unhandledrejection", function (e) {
    twocirclesErrors.push(String(e.reason) + (e.reason && e.reason.stack ? " at " + e.reason.stack : "")); });
</script>`;
const page = readFileSync(resolve(options.page), "latin1");
const head = page.indexOf('<meta charset="utf-8">') + '<meta charset="utf-8">'.length;
const body = Buffer.from(page.slice(0, head) + kRecorder + page.slice(head), "latin1");
const server = createServer((request, response) => {
    response.writeHead(200, { "content-type": "text/html; charset=utf-8", "cache-control": "no-store" });
    response.end(body);
});
await new Promise((r) => server.listen(0, "127.0.0.1", r));
const url = `http://127.0.0.1:${server.address().port}/twocircles.html`;

// The page once it has shown its first frame and sleeps, or has ended;
// read through its own reload after a trap.
async function started(session) {
    const deadline = Date.now() + 15000;
    for (;;) {
        try {
            const seen = await session.evaluate(() => {
                const s = window.twocircles && window.twocircles.status();
                return s && (s.ended || (s.frames > 0 && s.waiting))
                    ? { ended: s.ended, frames: s.frames, restartedAfter: s.restartedAfter,
                        errors: window.twocirclesErrors }
                    : null;
            });
            if (seen) return seen;
        } catch (e) {
            // reloading
        }
        if (Date.now() > deadline) throw new Error("the page neither started nor ended within 15 s");
        await new Promise((r) => setTimeout(r, 15));
    }
}

const browser = await launch(driver, miniBrowser);
let loads = 0, traps = 0;
const begun = Date.now();
for (let s = 0; s < options.sessions; ++s) {
    const session = await browser.open({ width: 640, height: 400, ratio: 2 });
    try {
        for (let l = 0; l < options.loads; ++l) {
            await session.goto(url);
            const seen = await started(session);
            ++loads;
            const trap = seen.restartedAfter || (seen.ended && seen.frames === 0 ? seen.errors.join("; ") : "");
            if (trap) {
                ++traps;
                console.log(`session ${s} load ${l}: ${seen.restartedAfter ? "started again after " : "ended: "}${trap}`);
            }
        }
    } finally {
        await session.close().catch(() => {});
    }
}
await browser.close();
server.close();
const jsc = Object.keys(process.env).filter((k) => k.startsWith("JSC_")).map((k) => `${k}=${process.env[k]}`);
console.log(`${traps} traps in ${loads} loads (${(100 * traps / loads).toFixed(2)} %) in ` +
            `${((Date.now() - begun) / 1000).toFixed(0)} s${jsc.length ? `, with ${jsc.join(" ")}` : ""}`);
