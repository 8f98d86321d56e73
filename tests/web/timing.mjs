// SPDX-License-Identifier: MIT
// What a reader of the page waits for, in Chromium with its main thread
// slowed down (CDP CPU throttling x1, x4, x6: this machine, a mid and a
// low-end school Chromebook) at four sizes, each as a ratio against a
// baseline page of the same size in the same run, medians of interleaved
// rounds with ranges:
//   key -> paint  from a key's keydown to the paint that follows the put it
//                 causes (an arrow, 4/6, 9), against a page that changes a
//                 64 x 64 square on each key with putImageData;
//   flick lag     after 18 touch moves in 300 ms that take P' half round its
//                 circle, from the last move to the paint of the last step,
//                 against a square that follows the finger;
//   arrow after a flick
//                 key -> paint of an arrow right after a flick and the 9
//                 that ends it, against the square's page given the same
//                 flick and key first (the arrow above comes after keys
//                 only);
//   first frame   navigation to the first contentful paint, against the
//                 page that puts one picture of the same size.
// Reports the figures; fails only on gross regressions: a figure past
// kLimit (the first frame: kFirstFrameLimit) and a frame or more behind its
// baseline, in its cell measured twice (a cell past it once is measured
// again, with twice the rounds).
//   node tests/web/timing.mjs --page build-web/twocircles.html [--also OTHER.html]
//        [--rounds N] [--quick] [--throttle N] [--size NAME] [--verbose]
// --also measures another build of the page in the same run (before and
// after a change); --rounds the rounds a figure is the median of (5; the
// test command takes 3, which keeps the whole grid near three minutes);
// --quick measures x1 and x6 at the tablet's size only, --throttle only the
// one rate, --size only the size whose name begins so (1366x768, 1920x1080,
// tablet, 2560x1600); --verbose prints each flick's lag and puts, by page.
import { copyFileSync, mkdirSync, mkdtempSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { basename, join, resolve } from "node:path";
import { chromium } from "playwright-core";
import { findOnPath, startServer } from "./machine.mjs";
import { kFitCanvas } from "./baseline_fit.mjs";

const options = { page: "build-web/twocircles.html", also: "", rounds: 5, quick: false, throttle: 0 };
for (let i = 2; i < process.argv.length; ++i) {
    const a = process.argv[i];
    if (a === "--page") options.page = process.argv[++i];
    else if (a === "--also") options.also = process.argv[++i];
    else if (a === "--rounds") options.rounds = Number(process.argv[++i]);
    else if (a === "--quick") options.quick = true;
    else if (a === "--verbose") options.verbose = true;
    else if (a === "--throttle") options.throttle = Number(process.argv[++i]);
    else if (a === "--size") options.size = process.argv[++i];
    else throw new Error(`unknown argument ${a}`);
}
const kLimit = 3.0;  // a ratio above this fails: a gross regression
// ...when the figure is also a frame (60 Hz) or more behind its baseline's.
// At CPU x1 a key's paint comes within 2-3 ms on either page, where the
// frame's timing alone can make one page's median 3-6x the other's (seen in
// a plain Debian 12 root: some keys' paint 7-9 ms after the key, on
// whichever page was opened first) without a reader seeing any of it.
const kOneFrame = 1000 / 60;
// The first frame's, against a page that does nothing but put one picture:
// the page's fixed start-up (its script with the share view's QR encoder,
// the 情報 view's texts, the figure's link read before the first frame) is
// some 130-150 ms at CPU x4 and x6 beside that page's 70-100 at 1366 x 768,
// 2.8-3.35x there in this machine's runs; twice the page's own start fails.
const kFirstFrameLimit = 4.0;

const kSizes = [
    { name: "1366x768 @1", viewport: { width: 1366, height: 768 }, ratio: 1, mobile: false },
    { name: "1920x1080 @1.25", viewport: { width: 1920, height: 1080 }, ratio: 1.25, mobile: false },
    { name: "tablet 1024x768 @2", viewport: { width: 1024, height: 768 }, ratio: 2, mobile: true },
    { name: "2560x1600 @2", viewport: { width: 2560, height: 1600 }, ratio: 2, mobile: false },
];
const kThrottles = [1, 4, 6];

function failNoChromium() {
    throw new Error("chromium not found on PATH");
}

let failed = 0;
function report(ok, what) {
    if (!ok) ++failed;
    console.log(`${ok ? "ok  " : "FAIL"} ${what}`);
}

const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];
const range = (v) => `${Math.min(...v).toFixed(1)}-${Math.max(...v).toFixed(1)}`;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// The baselines' start: their canvas fitted (baseline_fit.mjs), a black picture put on it,
// and the 64 x 64 square a key changes.
const kFit = `${kFitCanvas}var context = canvas.getContext("2d", { alpha: false });
var pixels = new Uint8ClampedArray(width * height * 4);
for (var i = 0; i < pixels.length; i += 4) { pixels[i + 3] = 255; }
context.putImageData(new ImageData(pixels, width, height), 0, 0);
function square(value) {
    var p = new Uint8ClampedArray(64 * 64 * 4).fill(value);
    for (var i = 3; i < p.length; i += 4) { p[i] = 255; }
    return new ImageData(p, 64, 64);
}`;
const page = (script) => `<!doctype html>
<html><head><meta charset="utf-8"><meta name="viewport" content="width=device-width, initial-scale=1">
<style>html, body { margin: 0; height: 100%; overflow: hidden; background: #000; }
canvas { position: fixed; touch-action: none; }</style></head>
<body><canvas id="screen"></canvas><script>${kFit}
${script}</script></body></html>
`;
// The first frame's baseline: one picture.
const kMinimalPage = page("");
// A 64 x 64 square changed on each key.
const kKeyPage = page(`var on = false, white = square(255), black = square(0);
window.addEventListener("keydown", function () {
    on = !on;
    context.putImageData(on ? white : black, width >> 1, height >> 1);
});`);
// A square that follows the finger.
const kFollowPage = page(`var white = square(255), black = square(0), at = null;
canvas.addEventListener("pointermove", function (e) {
    var r = canvas.getBoundingClientRect();
    if (at) { context.putImageData(black, at[0], at[1]); }
    at = [Math.round((e.clientX - r.left) * ratio) - 32, Math.round((e.clientY - r.top) * ratio) - 32];
    context.putImageData(white, at[0], at[1]);
});`);

// In every measured page: when the last key and the last pointer move came,
// and when the paint after the last put was (the frame's requestAnimationFrame,
// then a message, which runs once that frame is done).
const kProbe = () => {
    const t = { key: 0, move: 0, put: 0, puts: 0, paint: 0, pending: false };
    window.__timing = t;
    const put = CanvasRenderingContext2D.prototype.putImageData;
    CanvasRenderingContext2D.prototype.putImageData = function (...args) {
        put.apply(this, args);
        t.put = performance.now();
        ++t.puts;
        if (!t.pending) {
            t.pending = true;
            requestAnimationFrame(() => {
                const channel = new MessageChannel();
                channel.port1.onmessage = () => {
                    t.pending = false;
                    t.paint = performance.now();
                };
                channel.port2.postMessage(0);
            });
        }
    };
    window.addEventListener("keydown", (e) => { t.key = e.timeStamp; }, true);
    window.addEventListener("pointermove", (e) => { t.move = e.timeStamp; }, true);
};

async function open(browser, url, size, throttle, probe) {
    const context = await browser.newContext({ viewport: size.viewport, deviceScaleFactor: size.ratio,
                                               isMobile: size.mobile, hasTouch: true });
    if (probe) await context.addInitScript(kProbe);
    const tab = await context.newPage();
    const cdp = await context.newCDPSession(tab);
    await cdp.send("Emulation.setCPUThrottlingRate", { rate: throttle });
    await tab.goto(url);
    return { context, tab, cdp };
}

const isProgram = (tab) => tab.evaluate(() => !!window.twocircles);
// The program asleep until the next event, everything it was given done.
const programIdle = (tab) => tab.waitForFunction(() => {
    const s = window.twocircles.status();
    return s.frames > 0 && s.waiting && s.queued === 0 && s.pointer === 0;
}, null, { timeout: 30000, polling: 20 });

async function firstFrame(browser, url, size, throttle) {
    const { context, tab } = await open(browser, url, size, throttle, false);
    let t = null;
    for (let wait = 0; t === null && wait < 60; ++wait) {
        await sleep(300);
        t = await tab.evaluate(() => {
            const paint = performance.getEntriesByName("first-contentful-paint")[0];
            return paint ? paint.startTime : null;
        });
    }
    await context.close();
    if (t === null) throw new Error(`${url}: no first contentful paint`);
    return t;
}

// key -> paint of each of `keys` (the odd ones are measured, the even ones
// only set the figure up for them), in an open page.
async function keyToPaint(opened, keys) {
    const { tab } = opened;
    const program = await isProgram(tab);
    if (program) await programIdle(tab);
    const times = [];
    for (let i = 0; i < keys.length; ++i) {
        const before = await tab.evaluate(() => window.__timing.paint);
        await tab.keyboard.press(keys[i]);
        await tab.waitForFunction((b) => window.__timing.paint > b && window.__timing.paint > window.__timing.key &&
                                         !window.__timing.pending, before, { timeout: 30000, polling: 10 });
        if (program) await programIdle(tab);
        await sleep(50);  // the paint done, a quiet moment
        const t = await tab.evaluate(() => window.__timing.paint - window.__timing.key);
        if (i % 2 === 1) times.push(t);
    }
    return times;
}

// P' from its start (logical 492, 143 on its circle round 400, 220 of
// radius 120) half round, in 18 moves over 300 ms; the lag from the last
// move to the paint of the figure's last step.
async function flick(opened, name) {
    const { tab, cdp } = opened;
    const program = await isProgram(tab);
    if (program) await programIdle(tab);
    const box = await tab.locator("#screen").boundingBox();
    // The picture sits at the canvas's top left, one device pixel to a pixel.
    const unit = await tab.evaluate(() => (window.twocircles ? window.twocircles.status().width
                                           : document.getElementById("screen").width) / devicePixelRatio / 640);
    const at = (x, y) => ({ x: box.x + x * unit, y: box.y + y * unit });
    const start = Math.atan2(143 - 220, 492 - 400);
    const point = (k) => {
        const a = start + (Math.PI * k) / 18;
        return at(400 + 120 * Math.cos(a), 220 + 120 * Math.sin(a));
    };
    await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [point(0)] });
    const puts = await tab.evaluate(() => window.__timing.puts);
    const sent = [];
    const t0 = Date.now();
    for (let k = 1; k <= 18; ++k) {
        const due = t0 + (k * 300) / 18;
        await sleep(Math.max(0, due - Date.now()));
        sent.push(cdp.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: [point(k)] }));
    }
    await Promise.all(sent);
    // Held still until the figure has caught up and nothing more is painted.
    let last = -1;
    for (let quiet = 0; quiet < 3;) {
        await sleep(150);
        const s = await tab.evaluate(() => [window.__timing.paint, window.__timing.pending,
                                            window.twocircles ? window.twocircles.status().waiting : true]);
        quiet = s[0] === last && !s[1] && s[2] ? quiet + 1 : 0;
        last = s[0];
    }
    const lag = await tab.evaluate(() => window.__timing.paint - window.__timing.move);
    if (options.verbose) console.log(`flick, ${name}: ${lag.toFixed(1)} ms, ${await tab.evaluate(() => window.__timing.puts) - puts} puts`);
    await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
    await tab.keyboard.press("Digit9");  // back to the start (the baselines' the same key)
    if (program) await programIdle(tab);
    return lag;
}

// A figure: the medians' ratio of a subject's times to its baseline's.
function figure(what, subject, baseline, goal, limit = kLimit) {
    const m = median(subject), b = median(baseline);
    return { what, goal, limit, r: m / b, gross: m / b > limit && m - b >= kOneFrame,
             text: `${what}: ${m.toFixed(1)} ms vs ${b.toFixed(1)} (${(m / b).toFixed(2)}x, goal ${goal}x` +
                   `${m / b > goal ? ", OVER THE GOAL" : ""}; ranges ${range(subject)} / ${range(baseline)} ms)` };
}

// --- main -----------------------------------------------------------------
const out = mkdtempSync(join(tmpdir(), "twocircles-timing-"));
const subjects = [{ name: "page", file: resolve(options.page) }];
if (options.also) subjects.push({ name: `also ${basename(options.also)}`, file: resolve(options.also) });
subjects.forEach((s, i) => {
    mkdirSync(join(out, String(i)));
    copyFileSync(s.file, join(out, String(i), "twocircles.html"));
});
writeFileSync(join(out, "minimal.html"), kMinimalPage);
writeFileSync(join(out, "key.html"), kKeyPage);
writeFileSync(join(out, "follow.html"), kFollowPage);
const { server, base } = await startServer(out);
const urlOf = (i) => `${base}${i}/twocircles.html`;
const sizes = options.size ? kSizes.filter((s) => s.name.startsWith(options.size))
    : options.quick ? [kSizes[2]] : kSizes;
if (!sizes.length) throw new Error(`no size is named ${options.size}`);
const throttles = options.quick ? [1, 6] : kThrottles;
if (options.throttle) throttles.splice(0, throttles.length, options.throttle);
const keySets = [
    ["arrow", ["ArrowLeft", "ArrowRight"]],
    ["4/6", ["Digit6", "Digit4"]],
    ["9", ["ArrowRight", "Digit9"]],
];
let browser;
const started = Date.now();
try {
    browser = await chromium.launch({ executablePath: findOnPath("chromium") ?? failNoChromium(), headless: true,
                                      args: ["--disable-gpu", "--no-first-run", "--disable-background-networking",
                                             "--disable-component-update", "--disable-sync"] });
    console.log(`Chromium ${browser.version()}; medians of ${options.rounds} interleaved rounds`);
    // One size at one throttle: every figure of every subject.
    const measureCell = async (size, throttle, rounds) => {
        const where = `${size.name} x${throttle}`;
        const times = { baseline: { first: [], flick: [], afterFlick: [] } };
        for (const [name] of keySets) times.baseline[name] = [];
        subjects.forEach((s) => {
            times[s.name] = { first: [], flick: [], afterFlick: [] };
            for (const [name] of keySets) times[s.name][name] = [];
        });
        for (let round = 0; round < rounds; ++round) {
            for (let i = 0; i < subjects.length; ++i) {
                times[subjects[i].name].first.push(await firstFrame(browser, urlOf(i), size, throttle));
            }
            times.baseline.first.push(await firstFrame(browser, `${base}minimal.html`, size, throttle));
        }
        // Keys and flicks: each page opened once, rounds interleaved.
        const opened = [];
        for (let i = 0; i < subjects.length; ++i) opened.push(await open(browser, urlOf(i), size, throttle, true));
        const keyBase = await open(browser, `${base}key.html`, size, throttle, true);
        const followBase = await open(browser, `${base}follow.html`, size, throttle, true);
        for (let round = 0; round < rounds; ++round) {
            for (const [name, keys] of keySets) {
                for (let i = 0; i < subjects.length; ++i) {
                    times[subjects[i].name][name].push(...await keyToPaint(opened[i], keys));
                }
                times.baseline[name].push(...await keyToPaint(keyBase, keys));
            }
            for (let i = 0; i < subjects.length; ++i) {
                times[subjects[i].name].flick.push(await flick(opened[i], subjects[i].name));
                times[subjects[i].name].afterFlick.push(...await keyToPaint(opened[i], keySets[0][1]));
            }
            times.baseline.flick.push(await flick(followBase, "baseline"));
            await flick(keyBase, "the key's baseline");
            times.baseline.afterFlick.push(...await keyToPaint(keyBase, keySets[0][1]));
        }
        for (const o of [...opened, keyBase, followBase]) await o.context.close();
        const figures = [];
        for (const s of subjects) {
            const t = times[s.name];
            figures.push(figure(`${where} ${s.name}: first frame`, t.first, times.baseline.first, 1.3, kFirstFrameLimit));
            for (const [name] of keySets) {
                figures.push(figure(`${where} ${s.name}: ${name} -> paint`, t[name], times.baseline[name], 1.2));
            }
            figures.push(figure(`${where} ${s.name}: lag after a flick`, t.flick, times.baseline.flick, 1.5));
            figures.push(figure(`${where} ${s.name}: arrow after a flick -> paint`, t.afterFlick,
                                times.baseline.afterFlick, 1.2));
        }
        return figures;
    };
    for (const size of sizes) {
        for (const throttle of throttles) {
            let figures = await measureCell(size, throttle, options.rounds);
            // A moment's load on a shared machine can put a figure past the
            // limit: such a cell is measured once more, with twice the rounds,
            // and only a figure past the limit both times fails.
            const over = new Set(figures.filter((f) => f.gross).map((f) => f.what));
            if (over.size) {
                for (const f of figures.filter((f) => over.has(f.what))) {
                    console.log(`(past the limit, measured again: ${f.text})`);
                }
                figures = await measureCell(size, throttle, 2 * options.rounds);
            }
            for (const f of figures) report(!f.gross || !over.has(f.what), f.text);
        }
    }
} catch (e) {
    report(false, `the measurement ran to its end: ${e && e.stack || e}`);
} finally {
    if (browser) await browser.close();
    server.kill();
}
console.log(`measured in ${((Date.now() - started) / 1000).toFixed(0)} s`);
process.exit(failed ? 1 : 0);
