// SPDX-License-Identifier: MIT
// What a key costs the browser itself, by the size of what it puts: pages
// that put, on each key, a rectangle of a given size of a picture as large
// as the page's at 1920 x 1080 @1.25 (2009 x 1350), from an ImageData made
// beforehand, so that a key costs nothing but the put and the frame. Key ->
// paint (the frame's requestAnimationFrame, then a message) under CPU
// throttling, rounds interleaved, medians with ranges, in ms:
//   node bench/web_put_floor.mjs [--throttle 4] [--rounds 15] [--page build-web/twocircles.html]
// --page adds the rectangles that page puts for an arrow, a 4 or 6 and a 9
// after an arrow (recorded at the same size, unthrottled), each key's own
// floor. Needs tests/web's node modules (npm ci there).

import { mkdtempSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { chromium } from "../tests/web/node_modules/playwright-core/index.mjs";
import { findOnPath } from "../tests/web/machine.mjs";

const options = { throttle: 4, rounds: 15, page: "" };
for (let i = 2; i < process.argv.length; ++i) {
    const a = process.argv[i];
    if (a === "--throttle") options.throttle = Number(process.argv[++i]);
    else if (a === "--rounds") options.rounds = Number(process.argv[++i]);
    else if (a === "--page") options.page = process.argv[++i];
    else {
        console.error(`web_put_floor: unknown argument ${a}`);
        process.exit(2);
    }
}

// x, y, width, height of each put, in the picture's pixels.
const kShapes = {
    "64 x 64 square": "[[width >> 1, height >> 1, 64, 64]]",
    "two squares, far apart": "[[0, 0, 64, 64], [width - 64, height - 64, 64, 64]]",
    "1000 x 322 (an arrow, a 9)": "[[300, 400, 1000, 322]]",
    "1100 x 1100 (4, 6)": "[[200, 200, 1100, 1100]]",
    // What 4 or 6 puts since the rectangles of their own: 43 of 262,144
    // pixels together, round the circle's ring.
    "43 of 78 x 78 round a ring (4, 6)": "Array.from({ length: 43 }, (_, i) => [Math.round(width / 2 + 450 * " +
        "Math.cos(i * 2 * Math.PI / 43)) - 39, Math.round(height / 2 + 450 * Math.sin(i * 2 * Math.PI / 43)) - 39, 78, 78])",
    "the whole picture": "[[0, 0, width, height]]",
};
const page = (rects) => `<!doctype html>
<html><head><meta charset="utf-8"><style>html, body { margin: 0; background: #000; overflow: hidden; }
canvas { position: fixed; }</style></head><body><canvas id="screen"></canvas><script>
var ratio = devicePixelRatio, w = Math.floor(innerWidth * ratio), h = Math.floor(innerHeight * ratio);
var scale = Math.max(1, Math.min(w / 640, h / 430));
var width = Math.round(640 * scale), height = Math.round(430 * scale);
var canvas = document.getElementById("screen");
canvas.width = width; canvas.height = height;
canvas.style.width = width / ratio + "px"; canvas.style.height = height / ratio + "px";
var context = canvas.getContext("2d", { alpha: false });
function picture(value) {
    var p = new Uint8ClampedArray(width * height * 4).fill(value);
    for (var i = 3; i < p.length; i += 4) p[i] = 255;
    return new ImageData(p, width, height);
}
var black = picture(0), white = picture(255), on = false, rects = ${rects};
context.putImageData(black, 0, 0);
window.addEventListener("keydown", function (e) {
    window.__key = e.timeStamp;
    on = !on;
    rects.forEach(function (r) { context.putImageData(on ? white : black, 0, 0, r[0], r[1], r[2], r[3]); });
    requestAnimationFrame(function () {
        var channel = new MessageChannel();
        channel.port1.onmessage = function () { window.__paint = performance.now(); };
        channel.port2.postMessage(0);
    });
});
</script></body></html>
`;

const dir = mkdtempSync(join(tmpdir(), "twocircles-put-floor-"));
const browser = await chromium.launch({ executablePath: findOnPath("chromium") ?? "chromium", headless: true,
                                        args: ["--disable-gpu", "--no-first-run"] });
const viewport = { viewport: { width: 1920, height: 1080 }, deviceScaleFactor: 1.25 };

// The rectangles the page puts for the second of each pair of keys, as
// x, y, width, height.
async function pagePuts(url) {
    const context = await browser.newContext(viewport);
    await context.addInitScript(() => {
        window.__puts = [];
        const put = CanvasRenderingContext2D.prototype.putImageData;
        CanvasRenderingContext2D.prototype.putImageData = function (image, x, y, ...rest) {
            window.__puts.push([x, y, image.width, image.height]);
            return put.call(this, image, x, y, ...rest);
        };
    });
    const tab = await context.newPage();
    await tab.goto(url);
    const idle = (taken) => tab.waitForFunction((n) => {
        const s = window.twocircles.status();
        return s.frames > 0 && s.waiting && s.queued === 0 && s.taken >= n;
    }, taken, { timeout: 30000, polling: 10 });
    await idle(0);
    const shapes = {};
    for (const [name, keys] of [["arrow", ["ArrowLeft", "ArrowRight"]], ["4/6", ["Digit4", "Digit6"]],
                                ["9 after an arrow", ["ArrowRight", "Digit9"]]]) {
        for (const key of keys) {
            const taken = await tab.evaluate(() => window.twocircles.status().taken);
            await tab.evaluate(() => { window.__puts = []; });
            await tab.keyboard.press(key);
            await idle(taken + 1);
        }
        const puts = await tab.evaluate(() => window.__puts);
        const pixels = puts.reduce((sum, r) => sum + r[2] * r[3], 0);
        shapes[`the page's ${name}: ${puts.length} of ${pixels} px`] = JSON.stringify(puts);
    }
    await context.close();
    return shapes;
}
if (options.page) Object.assign(kShapes, await pagePuts(`file://${resolve(options.page)}`));
const tabs = [];
for (const [name, rects] of Object.entries(kShapes)) {
    const file = join(dir, `${tabs.length}.html`);
    writeFileSync(file, page(rects));
    const context = await browser.newContext(viewport);
    const tab = await context.newPage();
    await tab.goto(`file://${file}`);
    const cdp = await context.newCDPSession(tab);
    await cdp.send("Emulation.setCPUThrottlingRate", { rate: options.throttle });
    tabs.push({ name, tab, times: [] });
}
for (let round = 0; round < options.rounds; ++round) {
    for (const t of tabs) {
        const before = await t.tab.evaluate(() => window.__paint || 0);
        await t.tab.keyboard.press("a");
        await t.tab.waitForFunction((b) => (window.__paint || 0) > b, before, { polling: 5 });
        await new Promise((r) => setTimeout(r, 50));
        t.times.push(await t.tab.evaluate(() => window.__paint - window.__key));
    }
}
await browser.close();
const median = (v) => [...v].sort((a, b) => a - b)[v.length >> 1];
console.log(`key -> paint at CPU throttling x${options.throttle}, medians of ${options.rounds}:`);
for (const t of tabs) {
    console.log(`  ${t.name.padEnd(40)} ${median(t.times).toFixed(1)} ms (${Math.min(...t.times).toFixed(1)}-${Math.max(...t.times).toFixed(1)})`);
}
