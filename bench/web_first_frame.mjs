// SPDX-License-Identifier: MIT
// Where the page's first frame goes in WebKitGTK (MiniBrowser through
// WebKitWebDriver), headless Chromium or Firefox ESR (puppeteer-core over
// WebDriver BiDi), against the minimal page that puts one black picture of
// the same size, loads interleaved from file://. A copy of the page records
// performance.now() at each step, from the navigation's start:
//   script        the page's first script starts (the HTML before it parsed;
//                 in the page, the script with the module's text)
//   compile       WebAssembly.compile called (the module's text decoded and
//                 inflated)
//   glue          emscripten's script starts (the page's own script ran)
//   instantiate   WebAssembly.instantiate called
//   instantiated  its promise resolved
//   main          the runtime ready, main called next
//   put           the first putImageData returned (the first present)
//   paint         the first contentful paint (the page's command bar may
//                 paint before the picture: the put is the first frame)
// and any step a scratch build of the page marks in window.__steps itself
// (main's own steps), in the order of their times.
// Medians of the rounds, with ranges, in ms, and each page's first paint
// as a ratio of the minimal page's. --also measures another build of the
// page in the same run (before and after a change; it may be given again).
//   bash tests/windowed/own_display.sh 1920x1080 node bench/web_first_frame.mjs \
//       [--page build-web/twocircles.html] [--also OTHER.html] [--rounds 7]
//       [--engine webkit|chromium|firefox] [--size 1024x768] [--ratio 1] [--throttle 1]
// --throttle slows Chromium's main thread (CDP), the minimal page's too.
// WebKitGTK needs webkit2gtk-driver and an X display, Firefox firefox-esr
// and an X display; Chromium and Firefox tests/web's node modules (npm ci
// there).

import { mkdtempSync, readFileSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { pathToFileURL } from "node:url";
import { launch as launchWebKit } from "../tests/web/drivers/webkit.mjs";

const options = { page: "build-web/twocircles.html", also: [], rounds: 7, engine: "webkit", width: 1024, height: 768,
                  ratio: 1, throttle: 1 };
for (let i = 2; i < process.argv.length; ++i) {
    const a = process.argv[i];
    if (a === "--page") options.page = process.argv[++i];
    else if (a === "--also") options.also.push(process.argv[++i]);
    else if (a === "--rounds") options.rounds = Number(process.argv[++i]);
    else if (a === "--engine") options.engine = process.argv[++i];
    else if (a === "--size") [options.width, options.height] = process.argv[++i].split("x").map(Number);
    else if (a === "--ratio") options.ratio = Number(process.argv[++i]);
    else if (a === "--throttle") options.throttle = Number(process.argv[++i]);
    else {
        console.error(`web_first_frame: unknown argument ${a}`);
        process.exit(2);
    }
}
if (!(options.rounds >= 1) || !["webkit", "chromium", "firefox"].includes(options.engine) ||
    !(options.width > 0 && options.height > 0 && options.ratio > 0) ||
    !(options.throttle >= 1 && (options.throttle === 1 || options.engine === "chromium"))) {
    console.error("web_first_frame: --rounds needs a number of at least 1, --engine webkit, chromium or firefox, " +
                  "--size WIDTHxHEIGHT, --ratio a density, --throttle a rate of at least 1 (Chromium's only)");
    process.exit(2);
}

const kProbe = `<script>
window.__steps = { script: performance.now() };
(function () {
    var compile = WebAssembly.compile;
    WebAssembly.compile = function () {
        __steps.compile = performance.now();
        return compile.apply(this, arguments);
    };
    var instantiate = WebAssembly.instantiate;
    WebAssembly.instantiate = function () {
        __steps.instantiate = performance.now();
        return instantiate.apply(this, arguments).then(function (result) {
            __steps.instantiated = performance.now();
            return result;
        });
    };
    var put = CanvasRenderingContext2D.prototype.putImageData;
    CanvasRenderingContext2D.prototype.putImageData = function () {
        put.apply(this, arguments);
        if (!__steps.put) __steps.put = performance.now();
    };
})();
</script>`;
const kBeforeGlue = `<script>
Module.onRuntimeInitialized = function () { __steps.main = performance.now(); };
__steps.glue = performance.now();
</script>`;

// The page with the probes in it: before its first script (the module's
// text and its compiling; in an older page the page's own) and before its
// last (emscripten's).
function probed(file) {
    const source = readFileSync(file, "utf8");
    const scripts = [...source.matchAll(/<script>/g)].map((m) => m.index);
    if (scripts.length < 2) {
        console.error(`web_first_frame: ${file} has ${scripts.length} scripts, not the page's and emscripten's`);
        process.exit(1);
    }
    const last = scripts[scripts.length - 1];
    return source.slice(0, scripts[0]) + kProbe + source.slice(scripts[0], last) + kBeforeGlue + source.slice(last);
}
const minimal = `<!doctype html>
<html><head><meta charset="utf-8"><meta name="viewport" content="width=device-width, initial-scale=1">
<style>html, body { margin: 0; height: 100%; overflow: hidden; background: #000; }
canvas { position: fixed; }</style></head>
<body><canvas id="screen"></canvas><script>
window.__steps = { script: performance.now() };
var ratio = window.devicePixelRatio || 1;
var scale = Math.max(1, Math.min(innerWidth * ratio / 640, innerHeight * ratio / 430));
var canvas = document.getElementById("screen"), width = Math.round(640 * scale), height = Math.round(430 * scale);
canvas.width = width; canvas.height = height;
canvas.style.width = width / ratio + "px"; canvas.style.height = height / ratio + "px";
var pixels = new Uint8ClampedArray(width * height * 4);
for (var i = 3; i < pixels.length; i += 4) { pixels[i] = 255; }
canvas.getContext("2d", { alpha: false }).putImageData(new ImageData(pixels, width, height), 0, 0);
__steps.put = performance.now();
</script></body></html>
`;
const out = mkdtempSync(join(tmpdir(), "web-first-frame-"));
// The page, the other builds, the minimal page, loaded in turn.
const pages = [{ name: "page", file: options.page },
               ...options.also.map((file, i) => ({ name: `also${i + 1}`, file })),
               { name: "minimal" }];
for (const { name, file } of pages) writeFileSync(join(out, `${name}.html`), file ? probed(file) : minimal);

const kSteps = ["script", "compile", "glue", "instantiate", "instantiated", "main", "put", "paint"];
const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
// Chromium through playwright-core, with the few calls used here.
async function launchChromium() {
    const { chromium } = await import("../tests/web/node_modules/playwright-core/index.mjs");
    const browser = await chromium.launch({ executablePath: "/usr/bin/chromium", headless: true });
    return {
        version: `Chromium ${browser.version()}`,
        async open({ width, height, ratio }) {
            const context = await browser.newContext({ viewport: { width, height }, deviceScaleFactor: ratio });
            const tab = await context.newPage();
            if (options.throttle > 1) {
                const cdp = await context.newCDPSession(tab);
                await cdp.send("Emulation.setCPUThrottlingRate", { rate: options.throttle });
            }
            return { goto: (url) => tab.goto(url), evaluate: (fn) => tab.evaluate(fn), close: () => context.close() };
        },
        close: () => browser.close(),
    };
}
async function launchFirefox() {
    const { launch } = await import("../tests/web/drivers/firefox.mjs");
    return launch("/usr/bin/firefox-esr");
}
const browser = options.engine === "chromium" ? await launchChromium() :
    options.engine === "firefox" ? await launchFirefox() :
    await launchWebKit("/usr/bin/WebKitWebDriver", "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser");
const times = Object.fromEntries(pages.map(({ name }) => [name, {}]));
try {
    for (let round = 0; round < options.rounds; ++round) {
        // Each round starts with another page: in Firefox the first load of
        // a round paints 10-15 ms later than the others.
        for (const { name } of pages.map((_, i) => pages[(i + round) % pages.length])) {
            const tab = await browser.open({ width: options.width, height: options.height,
                                             ratio: options.ratio, mobile: false });
            await tab.goto(pathToFileURL(resolve(out, `${name}.html`)).href);
            let steps = null;
            for (let wait = 0; !steps && wait < 100; ++wait) {
                steps = await tab.evaluate(() => {
                    const paint = performance.getEntriesByName("first-contentful-paint")[0];
                    return paint && window.__steps ? { ...window.__steps, paint: paint.startTime } : null;
                });
                if (!steps) await sleep(100);
            }
            await tab.close();
            if (!steps) throw new Error(`${name}: no first contentful paint within 10 s`);
            for (const [step, t] of Object.entries(steps)) (times[name][step] ||= []).push(t);
        }
    }
} finally {
    await browser.close();
}
console.log(`${browser.version}, ${options.width}x${options.height} @${options.ratio}` +
            `${options.throttle > 1 ? `, CPU x${options.throttle}` : ""}, ${options.rounds} interleaved loads each from file://, ms from navigation start`);
for (const { name, file } of pages) {
    // Steps of a scratch build's own (its main marking __steps), by time.
    const more = Object.keys(times[name]).filter((s) => !kSteps.includes(s))
        .sort((a, b) => median(times[name][a]) - median(times[name][b]));
    const line = [...kSteps, ...more].filter((s) => times[name][s]).map((s) => {
        const v = times[name][s];
        return `${s}=${median(v).toFixed(1)} (${Math.min(...v).toFixed(1)}-${Math.max(...v).toFixed(1)})`;
    });
    let ratio = "";
    if (file) {
        // Against the minimal page's paint in the same round.
        const rounds = times[name].paint.map((t, i) => t / times.minimal.paint[i]);
        ratio = `, first paint ${(median(times[name].paint) / median(times.minimal.paint)).toFixed(2)}x the minimal ` +
                `page's (rounds ${Math.min(...rounds).toFixed(2)}-${Math.max(...rounds).toFixed(2)}x) [${file}]`;
    }
    console.log(`${name}: ${line.join(" ")}${ratio}`);
}
