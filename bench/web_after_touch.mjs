// SPDX-License-Identifier: MIT
// An arrow's key -> paint after what came before it, on the page and on a
// page that only changes a 64 x 64 square on each key (and moves one with
// the finger), in headless Chromium: is a key after a touch drag, or after
// a start over, painted later, and is it the page's doing or the
// browser's? Each round, in turn: a drag on the canvas (18 moves in 300 ms
// as tests/web/timing.mjs's flick, held still --hold ms, lifted) then 9; a
// drag alone; an arrow then 9; nothing; then, each time, --keys arrows
// --quiet ms apart. With --trace, each key's time is split by a trace: from
// its put to the start of the main thread's frame (the wait for the
// compositor's BeginFrame), and the canvas's resource handed over in it.
//   node bench/web_after_touch.mjs [--page build-web/twocircles.html] [--throttle 1]
//        [--size 1920x1080] [--ratio 1.25] [--rounds 8] [--keys 4] [--quiet 50] [--hold 450] [--trace]
// Needs tests/web's node modules (npm ci there).
import { copyFileSync, mkdtempSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { chromium } from "../tests/web/node_modules/playwright-core/index.mjs";
import { findOnPath, startServer } from "../tests/web/machine.mjs";
import { kFitCanvas } from "../tests/web/baseline_fit.mjs";

const options = { page: "build-web/twocircles.html", throttle: 1, width: 1920, height: 1080, ratio: 1.25,
                  rounds: 8, keys: 4, quiet: 50, hold: 450, trace: false };
for (let i = 2; i < process.argv.length; ++i) {
    const a = process.argv[i];
    if (a === "--page") options.page = process.argv[++i];
    else if (a === "--throttle") options.throttle = Number(process.argv[++i]);
    else if (a === "--size") [options.width, options.height] = process.argv[++i].split("x").map(Number);
    else if (a === "--ratio") options.ratio = Number(process.argv[++i]);
    else if (a === "--rounds") options.rounds = Number(process.argv[++i]);
    else if (a === "--keys") options.keys = Number(process.argv[++i]);
    else if (a === "--quiet") options.quiet = Number(process.argv[++i]);
    else if (a === "--hold") options.hold = Number(process.argv[++i]);
    else if (a === "--trace") options.trace = true;
    else {
        console.error(`web_after_touch: unknown argument ${a}`);
        process.exit(2);
    }
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];
const range = (v) => `${Math.min(...v).toFixed(1)}-${Math.max(...v).toFixed(1)}`;

// The square's page draws a picture the program's size (as
// app/web/page/geometry.mjs fits it), changes a 64 x 64 square in it on
// each key and moves another with the finger; as the page once showed
// 元に戻す after a start over and hid it with the next key, each in a frame
// of its own after the key's, it shows a button after 9 and hides it after
// the next key so.
const kSquarePage = `<!doctype html>
<html><head><meta charset="utf-8"><meta name="viewport" content="width=device-width, initial-scale=1">
<style>html, body { margin: 0; height: 100%; overflow: hidden; background: #000; }
canvas { position: fixed; touch-action: none; }</style></head>
<body><canvas id="screen"></canvas>
<button id="undo" hidden style="position: fixed; right: 8px; top: 8px">undo</button><script>
${kFitCanvas}var context = canvas.getContext("2d", { alpha: false });
function square(value) {
    var p = new Uint8ClampedArray(64 * 64 * 4).fill(value);
    for (var i = 3; i < p.length; i += 4) { p[i] = 255; }
    return new ImageData(p, 64, 64);
}
var on = false, white = square(255), black = square(0), at = null;
var button = document.getElementById("undo"), shown = false;
window.addEventListener("keydown", function (e) {
    on = !on;
    context.putImageData(on ? white : black, width >> 1, height >> 1);
    var wanted = e.code === "Digit9";
    if (wanted !== shown) {
        shown = wanted;
        requestAnimationFrame(function () { setTimeout(function () { button.hidden = !shown; }, 0); });
    }
});
canvas.addEventListener("pointermove", function (e) {
    if (at) { context.putImageData(black, at[0], at[1]); }
    at = [Math.round(e.clientX * ratio) - 32, Math.round(e.clientY * ratio) - 32];
    context.putImageData(white, at[0], at[1]);
});
</script></body></html>
`;

// As tests/web/timing.mjs measures: the keydown's time stamp to the paint
// after the last put (the frame's requestAnimationFrame, then a message).
const kProbe = () => {
    const t = { key: 0, paint: 0, pending: false };
    window.__timing = t;
    const put = CanvasRenderingContext2D.prototype.putImageData;
    CanvasRenderingContext2D.prototype.putImageData = function (...args) {
        put.apply(this, args);
        if (!t.pending) {
            t.pending = true;
            performance.mark("probe-put");  // for the trace
            requestAnimationFrame(() => {
                const channel = new MessageChannel();
                channel.port1.onmessage = () => {
                    t.pending = false;
                    t.paint = performance.now();
                    performance.mark("probe-paint");
                };
                channel.port2.postMessage(0);
            });
        }
    };
    window.addEventListener("keydown", (e) => { t.key = e.timeStamp; }, true);
};

const kCategories = ["devtools.timeline", "cc", "blink", "blink.user_timing", "toplevel"].join(",");

async function open(browser, url) {
    const context = await browser.newContext({ viewport: { width: options.width, height: options.height },
                                               deviceScaleFactor: options.ratio, hasTouch: true });
    await context.addInitScript(kProbe);
    const tab = await context.newPage();
    const cdp = await context.newCDPSession(tab);
    await cdp.send("Emulation.setCPUThrottlingRate", { rate: options.throttle });
    await tab.goto(url);
    await tab.waitForFunction(() => !window.twocircles || window.twocircles.status().waiting, null,
                              { timeout: 60000, polling: 50 });
    await sleep(500);
    return { context, tab, cdp, program: await tab.evaluate(() => !!window.twocircles) };
}

const idle = (o) => o.program ? o.tab.waitForFunction(() => {
    const s = window.twocircles.status();
    return s.waiting && s.queued === 0 && s.pointer === 0;
}, null, { timeout: 30000, polling: 10 }) : null;

// A drag over the canvas: P' round its circle on the page (as the grid's
// flick), the same path on the square's page.
async function drag(o, then9) {
    const box = await o.tab.locator("#screen").boundingBox();
    const unit = box.width / 640;
    const start = Math.atan2(143 - 220, 492 - 400);
    const point = (k) => {
        const a = start + (Math.PI * k) / 18;
        return { x: box.x + (400 + 120 * Math.cos(a)) * unit, y: box.y + (220 + 120 * Math.sin(a)) * unit };
    };
    await o.cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [point(0)] });
    const t0 = Date.now();
    for (let k = 1; k <= 18; ++k) {
        await sleep(Math.max(0, t0 + (k * 300) / 18 - Date.now()));
        await o.cdp.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: [point(k)] });
    }
    await idle(o);
    await sleep(options.hold);  // held still, as the grid's flick is till nothing more is painted
    await o.cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
    await idle(o);
    if (then9) {
        await o.tab.keyboard.press("Digit9");  // back to the start, as the grid does
        await idle(o);
    }
}
// What comes before a round's arrows: a drag, then 9 (as the grid's rounds
// have it); a drag alone; an arrow, then 9; nothing.
const kModes = {
    "drag, 9": (o) => drag(o, true),
    "drag": (o) => drag(o, false),
    "arrow, 9": async (o) => {
        for (const key of ["ArrowRight", "Digit9"]) {
            await o.tab.keyboard.press(key);
            await idle(o);
        }
    },
    "nothing": () => sleep(300),
};

async function arrows(o) {
    const times = [];
    for (let k = 0; k < options.keys; ++k) {
        await sleep(options.quiet);
        const before = await o.tab.evaluate(() => window.__timing.paint);
        await o.tab.keyboard.press(k % 2 ? "ArrowLeft" : "ArrowRight");
        await o.tab.waitForFunction((b) => window.__timing.paint > b && window.__timing.paint > window.__timing.key &&
                                           !window.__timing.pending, before, { timeout: 30000, polling: 10 });
        await idle(o);
        times.push(await o.tab.evaluate(() => ({ key: window.__timing.key, paint: window.__timing.paint })));
    }
    return times;
}

// Where each key's time went, from a trace: from its first put to the
// start of the main thread's frame (ProxyMain::BeginMainFrame: how long the
// compositor waited for a BeginFrame), and in that frame the canvas's
// resource handed to the compositor (ProduceCanvasResource: a copy of the
// whole canvas when the compositor still holds the one before).
function phases(events) {
    const of = (name) => events.filter((e) => e.name === name).sort((a, b) => a.ts - b.ts);
    const keys = events.filter((e) => e.name === "EventDispatch" && e.args && e.args.data &&
                                      e.args.data.type === "keydown").sort((a, b) => a.ts - b.ts);
    const puts = of("probe-put"), paints = of("probe-paint"), frames = of("ProxyMain::BeginMainFrame"),
          produces = of("Canvas2DResourceProvider::ProduceCanvasResource");
    return keys.map((k) => {
        const same = (e) => e.pid === k.pid && e.ts > k.ts;
        const put = puts.find(same), paint = paints.find(same);
        if (!put || !paint) return null;
        const frame = frames.find((e) => e.pid === k.pid && e.ts > put.ts && e.ts < paint.ts);
        const produce = produces.filter((e) => e.pid === k.pid && e.ts > put.ts && e.ts < paint.ts)
            .reduce((sum, e) => sum + e.dur, 0);
        return { wait: frame ? (frame.ts - put.ts) / 1000 : NaN, produce: produce / 1000 };
    }).filter((x) => x);
}

const out = mkdtempSync(join(tmpdir(), "twocircles-after-touch-"));
copyFileSync(resolve(options.page), join(out, "twocircles.html"));
writeFileSync(join(out, "square.html"), kSquarePage);
const { server, base } = await startServer(out);
const browser = await chromium.launch({ executablePath: findOnPath("chromium") ?? "chromium", headless: true,
                                        args: ["--disable-gpu", "--no-first-run", "--disable-background-networking",
                                               "--disable-component-update", "--disable-sync"] });
try {
    const pages = { page: await open(browser, `${base}twocircles.html`), square: await open(browser, `${base}square.html`) };
    const results = {};
    const modes = Object.keys(kModes);
    for (const name of Object.keys(pages)) {
        results[name] = {};
        for (const mode of modes) results[name][mode] = { times: [], phases: [] };
    }
    for (let round = 0; round < options.rounds; ++round) {
        for (let m = 0; m < modes.length; ++m) {
            const mode = modes[(m + round) % modes.length];
            for (const [name, o] of Object.entries(pages)) {
                await kModes[mode](o);
                let events = [];
                let complete = null;
                if (options.trace) {
                    o.cdp.removeAllListeners("Tracing.dataCollected");
                    o.cdp.on("Tracing.dataCollected", (d) => events.push(...d.value));
                    complete = new Promise((r) => o.cdp.once("Tracing.tracingComplete", r));
                    await o.cdp.send("Tracing.start", { categories: kCategories, transferMode: "ReportEvents" });
                }
                const keys = await arrows(o);
                results[name][mode].times.push(...keys.map((k) => k.paint - k.key));
                if (options.trace) {
                    await o.cdp.send("Tracing.end");
                    await complete;
                    results[name][mode].phases.push(...phases(events));
                }
            }
        }
    }
    console.log(`Chromium ${browser.version()}, CPU x${options.throttle}, ${options.width} x ${options.height} ` +
                `@${options.ratio}, ${options.rounds} rounds of ${options.keys} arrows ${options.quiet} ms apart`);
    for (const [name, r] of Object.entries(results)) {
        for (const mode of modes) {
            const v = r[mode].times;
            let line = `${name.padEnd(7)} after ${mode.padEnd(9)}: key -> paint ` +
                       `${median(v).toFixed(1)} ms (${range(v)}; first keys ` +
                       `${v.filter((_, i) => i % options.keys === 0).map((x) => x.toFixed(1)).join(" ")})`;
            const f = r[mode].phases;
            if (f.length) {
                const slow = (what) => f.filter((x) => x[what] > 3).length;
                line += `\n        traced ${f.length}: put -> frame ${median(f.map((x) => x.wait)).toFixed(1)} ms ` +
                        `(${range(f.map((x) => x.wait))}, ${slow("wait")} over 3 ms), the canvas's resource ` +
                        `${median(f.map((x) => x.produce)).toFixed(1)} ms (${range(f.map((x) => x.produce))}, ` +
                        `${slow("produce")} over 3 ms)`;
            }
            console.log(line);
        }
    }
} finally {
    await browser.close();
    server.kill();
}
