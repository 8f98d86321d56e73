// SPDX-License-Identifier: MIT
// The page's memory in headless Chromium: each page loaded from file:// in
// a browser of its own, its first frame waited for, then keys of every kind
// (arrows, 4 and 6, 9), and read from the renderer's process (the one
// showing the page): its resident memory (VmRSS), its high-water mark
// (VmHWM), and the WebAssembly memory's size (which only grows: the
// program's peak). Medians of the rounds, with ranges, in MB.
//   node bench/web_memory.mjs [--page build-web/twocircles.html] [--also OTHER.html]
//       [--rounds 5] [--size 1920x1080@1.25]...
// The default sizes are 1920 x 1080 @1.25 and 2560 x 1600 @2. Needs
// tests/web's node modules (npm ci there).

import { readFileSync, readdirSync } from "node:fs";
import { resolve } from "node:path";
import { pathToFileURL } from "node:url";
import { createRequire } from "node:module";
import { findOnPath } from "../tests/web/machine.mjs";

const require = createRequire(resolve("tests/web/package.json"));
const { chromium } = require("playwright-core");

const options = { page: "build-web/twocircles.html", also: [], rounds: 5, sizes: [] };
for (let i = 2; i < process.argv.length; ++i) {
    const a = process.argv[i];
    if (a === "--page") options.page = process.argv[++i];
    else if (a === "--also") options.also.push(process.argv[++i]);
    else if (a === "--rounds") options.rounds = Number(process.argv[++i]);
    else if (a === "--size") options.sizes.push(process.argv[++i]);
    else {
        console.error(`web_memory: unknown argument ${a}`);
        process.exit(2);
    }
}
if (!options.sizes.length) options.sizes = ["1920x1080@1.25", "2560x1600@2"];
const sizes = options.sizes.map((s) => {
    const m = /^(\d+)x(\d+)@([\d.]+)$/.exec(s);
    if (!m) {
        console.error(`web_memory: a size is WxH@RATIO, not ${s}`);
        process.exit(2);
    }
    return { name: s, viewport: { width: Number(m[1]), height: Number(m[2]) }, ratio: Number(m[3]) };
});
if (!(options.rounds >= 1)) {
    console.error("web_memory: --rounds needs a number of at least 1");
    process.exit(2);
}

// The processes under `pid`, with their command lines.
function descendants(pid) {
    const children = new Map();
    for (const entry of readdirSync("/proc")) {
        if (!/^\d+$/.test(entry)) continue;
        try {
            const stat = readFileSync(`/proc/${entry}/stat`, "utf8");
            const parent = Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]);
            if (!children.has(parent)) children.set(parent, []);
            children.get(parent).push(Number(entry));
        } catch {
            // gone meanwhile
        }
    }
    const found = [];
    const walk = (p) => {
        for (const c of children.get(p) ?? []) {
            found.push(c);
            walk(c);
        }
    };
    walk(pid);
    return found;
}

function statusKb(pid, field) {
    const m = new RegExp(`^${field}:\\s+(\\d+) kB`, "m").exec(readFileSync(`/proc/${pid}/status`, "utf8"));
    return m ? Number(m[1]) : 0;
}

const chromiumPath = findOnPath("chromium");

async function measure(page, size) {
    const browser = await chromium.launchServer({
        executablePath: chromiumPath, headless: true,
        args: ["--disable-gpu", "--no-first-run", "--disable-background-networking",
               "--disable-component-update", "--disable-sync", "--renderer-process-limit=1"],
    });
    try {
        const client = await chromium.connect(browser.wsEndpoint());
        const context = await client.newContext({ viewport: size.viewport, deviceScaleFactor: size.ratio });
        const tab = await context.newPage();
        await tab.goto(pathToFileURL(resolve(page)).href);
        await tab.waitForFunction(() => performance.getEntriesByName("twocircles-first-frame").length > 0);
        await tab.waitForTimeout(300);
        for (let i = 0; i < 10; ++i) {
            for (const key of ["ArrowRight", "Digit6", "ArrowLeft", "Digit4", "Digit9"]) {
                await tab.keyboard.press(key);
                await tab.waitForTimeout(30);
            }
        }
        await tab.waitForTimeout(500);
        const wasm = await tab.evaluate(() => (window.Module && Module.HEAPU8 ? Module.HEAPU8.buffer.byteLength : 0));
        const renderers = descendants(browser.process().pid).filter((pid) => {
            try {
                return readFileSync(`/proc/${pid}/cmdline`, "utf8").includes("--type=renderer");
            } catch {
                return false;
            }
        });
        // The renderer that shows the page is the one that grew most.
        let rss = 0, hwm = 0;
        for (const pid of renderers) {
            const r = statusKb(pid, "VmRSS");
            if (r > rss) {
                rss = r;
                hwm = statusKb(pid, "VmHWM");
            }
        }
        await client.close();
        return { rss: rss / 1024, hwm: hwm / 1024, wasm: wasm / 1048576 };
    } finally {
        await browser.close();
    }
}

const median = (v) => {
    const s = [...v].sort((a, b) => a - b);
    return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
const pages = [options.page, ...options.also];
for (const size of sizes) {
    const results = pages.map(() => ({ rss: [], hwm: [], wasm: [] }));
    for (let round = 0; round < options.rounds; ++round) {
        for (let i = 0; i < pages.length; ++i) {
            const k = (i + round) % pages.length;
            const r = await measure(pages[k], size);
            for (const f of ["rss", "hwm", "wasm"]) results[k][f].push(r[f]);
        }
    }
    pages.forEach((page, k) => {
        const line = ["rss", "hwm", "wasm"].map((f) => {
            const v = results[k][f];
            return `${f} ${median(v).toFixed(1)} (${Math.min(...v).toFixed(1)}-${Math.max(...v).toFixed(1)})`;
        });
        console.log(`${size.name} ${page}: ${line.join(", ")} MB`);
    });
}
