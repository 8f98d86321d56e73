// SPDX-License-Identifier: MIT
// Where the page's main thread spends its time, in headless Chromium with
// CDP CPU throttling: a trace (devtools.timeline, v8, and V8's sampling
// profiler) of the first frame, from navigation to the first contentful
// paint, or of keys pressed once the page is idle. Prints, for the first
// load, the main thread's events of 1.5 ms and more in their order (ms from
// navigation, then their length), and over all loads the mean self time of
// each event kind and of each function in the profile (a function of the
// module is named where the build kept its names: build the page with
// -DCMAKE_EXE_LINKER_FLAGS=--profiling-funcs in a build folder of its own).
//   node bench/web_profile.mjs [--page build-web/twocircles.html] [--throttle 4]
//        [--size 1366x768] [--ratio 1] [--rounds 3] [--keys Digit6,Digit4 | --flick] [--top 30]
// --keys traces six rounds of those keys (each until the program sleeps
// again) instead of the first frame; --flick six flicks as
// tests/web/timing.mjs makes them (P' half round its circle in 18 touch
// moves over 300 ms, held until the program sleeps, lifted, then 9), and
// prints for the last the main thread from its last move to its last
// frame, and the self times per flick (from its touchstart to its
// touchend). A traced load is slower than an
// untraced one (by a fifth here): compare traces with traces.
// Needs tests/web's node modules (npm ci there).
import { copyFileSync, mkdtempSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { chromium } from "../tests/web/node_modules/playwright-core/index.mjs";
import { findOnPath, startServer } from "../tests/web/machine.mjs";

const options = { page: "build-web/twocircles.html", throttle: 4, width: 1366, height: 768, ratio: 1, rounds: 3,
                  keys: "", flick: false, top: 30 };
for (let i = 2; i < process.argv.length; ++i) {
    const a = process.argv[i];
    if (a === "--page") options.page = process.argv[++i];
    else if (a === "--throttle") options.throttle = Number(process.argv[++i]);
    else if (a === "--size") [options.width, options.height] = process.argv[++i].split("x").map(Number);
    else if (a === "--ratio") options.ratio = Number(process.argv[++i]);
    else if (a === "--rounds") options.rounds = Number(process.argv[++i]);
    else if (a === "--keys") options.keys = process.argv[++i];
    else if (a === "--flick") options.flick = true;
    else if (a === "--top") options.top = Number(process.argv[++i]);
    else {
        console.error(`web_profile: unknown argument ${a}`);
        process.exit(2);
    }
}
if (!(options.width > 0 && options.height > 0 && options.rounds >= 1)) {
    console.error("web_profile: --size needs WIDTHxHEIGHT, --rounds a number of at least 1");
    process.exit(2);
}

const kCategories = ["devtools.timeline", "v8", "v8.execute", "disabled-by-default-v8.cpu_profiler",
                     "blink.user_timing", "loading", "toplevel"].join(",");
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// One load in a context of its own: the trace's events.
async function traced(browser, url) {
    const context = await browser.newContext({ viewport: { width: options.width, height: options.height },
                                               deviceScaleFactor: options.ratio, hasTouch: true });
    const tab = await context.newPage();
    const cdp = await context.newCDPSession(tab);
    await cdp.send("Emulation.setCPUThrottlingRate", { rate: options.throttle });
    const events = [];
    cdp.on("Tracing.dataCollected", (d) => events.push(...d.value));
    const complete = new Promise((r) => cdp.once("Tracing.tracingComplete", r));
    // A flick's frames too: the main thread's (cc) and the canvas's (blink).
    const categories = options.flick ? `${kCategories},cc,blink` : kCategories;
    const start = () => cdp.send("Tracing.start", { categories, transferMode: "ReportEvents" });
    const after = options.keys || options.flick;
    if (!after) await start();
    await tab.goto(url);
    await tab.waitForFunction(() => performance.getEntriesByName("first-contentful-paint").length > 0 &&
                                    window.twocircles && window.twocircles.status().waiting,
                              null, { timeout: 60000, polling: 50 });
    const idle = () => tab.waitForFunction(() => {
        const s = window.twocircles.status();
        return s.waiting && s.queued === 0 && s.pointer === 0;
    }, null, { polling: 10 });
    if (after) {
        await sleep(1500);  // the work after the first frame done
        await start();
        await sleep(200);
    }
    for (let round = 0; options.flick && round < kFlicks; ++round) {
        await flick(tab, cdp);
        await idle();
        await tab.keyboard.press("Digit9");
        await idle();
        await sleep(150);
    }
    if (options.keys) {
        for (let round = 0; round < 6; ++round) {
            for (const key of options.keys.split(",")) {
                await tab.keyboard.press(key);
                await tab.waitForFunction(() => {
                    const s = window.twocircles.status();
                    return s.waiting && s.queued === 0;
                }, null, { polling: 10 });
                await sleep(150);
            }
        }
    }
    await cdp.send("Tracing.end");
    await complete;
    await context.close();
    return events;
}

// P' from its start (logical 492, 143 on its circle round 400, 220 of
// radius 120) half round, in 18 moves over 300 ms, held until the program
// sleeps, then lifted; the moves stamped in the trace (touch-move marks).
const kFlicks = 6;
async function flick(tab, cdp) {
    const box = await tab.locator("#screen").boundingBox();
    const unit = await tab.evaluate(() => window.twocircles.status().width / devicePixelRatio / 640);
    const start = Math.atan2(143 - 220, 492 - 400);
    const point = (k) => {
        const a = start + (Math.PI * k) / 18;
        return { x: box.x + (400 + 120 * Math.cos(a)) * unit, y: box.y + (220 + 120 * Math.sin(a)) * unit };
    };
    await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [point(0)] });
    const sent = [];
    const t0 = Date.now();
    for (let k = 1; k <= 18; ++k) {
        await sleep(Math.max(0, t0 + (k * 300) / 18 - Date.now()));
        sent.push(cdp.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: [point(k)] }));
    }
    await Promise.all(sent);
    await tab.waitForFunction(() => {
        const s = window.twocircles.status();
        return s.waiting && s.pointer === 0;
    }, null, { polling: 10 });
    await sleep(300);
    await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
}

// The last flick's main thread (the engine warmed up by those before it)
// from its last touch move to the end of its last frame before the finger
// is lifted: events of 1 ms and more, but for the tasks and calls that
// only hold others.
const kHolders = /^(ThreadControllerImpl::RunTask|v8\.callFunction|TimerFire|TimerBase::run|AsyncTask Run|FunctionCall)$/;
function printLag(own) {
    const dispatched = (type) => own.filter((e) => e.name === "EventDispatch" && e.args?.data?.type === type)
        .sort((a, b) => a.ts - b.ts);
    const end = dispatched("touchend").pop();
    if (!end) return;
    const last = dispatched("touchmove").filter((e) => e.ts < end.ts).pop();
    const frames = own.filter((e) => e.name === "ProxyMain::BeginMainFrame" && e.ph === "X" && e.ts > last.ts &&
                                     e.ts < end.ts);
    const to = frames.length ? Math.max(...frames.map((e) => e.ts + e.dur)) : last.ts;
    console.log(`the last flick, from its last touch move to the end of its last frame (${ms(to - last.ts)} ms), ` +
                "the main thread's events of 1 ms and more:");
    for (const e of own.filter((e) => e.ph === "X" && e.dur >= 1000 && e.ts >= last.ts && e.ts < to &&
                                    !kHolders.test(e.name)).sort((a, b) => a.ts - b.ts)) {
        console.log(`${ms(e.ts - last.ts).padStart(8)} +${ms(e.dur)}  ${e.name}`);
    }
}

// The renderer's main thread (the one with the most events), and the span
// looked at: navigation to the first contentful paint, or the whole trace.
function mainThread(events) {
    const counts = new Map();
    for (const e of events) {
        if (e.ph === "M" && e.name === "thread_name" && e.args.name === "CrRendererMain") {
            counts.set(`${e.pid}:${e.tid}`, 0);
        }
    }
    for (const e of events) {
        const key = `${e.pid}:${e.tid}`;
        if (counts.has(key)) counts.set(key, counts.get(key) + 1);
    }
    const [key] = [...counts].sort((a, b) => b[1] - a[1])[0];
    const [pid, tid] = key.split(":").map(Number);
    const own = events.filter((e) => e.pid === pid && e.tid === tid);
    const navigation = events.find((e) => e.name === "navigationStart" && e.pid === pid);
    const paint = events.find((e) => e.name === "firstContentfulPaint" && e.pid === pid);
    const stamped = own.filter((e) => e.ts > 0).map((e) => e.ts);
    const whole = options.keys || options.flick;
    const from = !whole && navigation ? navigation.ts : Math.min(...stamped);
    const to = !whole && paint ? paint.ts : Math.max(...stamped);
    return { pid, own, from, to };
}

// Self time of each kind of complete event, nested ones taken out of their parents.
function eventSelfTimes(own, from, to) {
    const spans = own.filter((e) => e.ph === "X" && e.dur !== undefined && e.ts >= from && e.ts < to)
        .sort((a, b) => a.ts - b.ts || b.dur - a.dur);
    const self = new Map();
    const open = [];
    for (const e of spans) {
        while (open.length && open[open.length - 1].ts + open[open.length - 1].dur <= e.ts) open.pop();
        const length = Math.min(e.dur, to - e.ts);
        const parent = open[open.length - 1];
        if (parent) self.set(parent.name, (self.get(parent.name) || 0) - length);
        self.set(e.name, (self.get(e.name) || 0) + length);
        open.push(e);
    }
    return self;
}

// Self time of each function of the sampling profile within the span.
function functionSelfTimes(events, pid, from, to) {
    const nodes = new Map();
    const samples = [];
    let at = 0;
    for (const e of events) {
        if (e.pid !== pid) continue;
        if (e.name === "Profile") at = e.args.data.startTime;
        if (e.name === "ProfileChunk") {
            const profile = e.args.data.cpuProfile || {};
            for (const node of profile.nodes || []) nodes.set(node.id, node);
            const deltas = e.args.data.timeDeltas || [];
            (profile.samples || []).forEach((id, k) => {
                at += deltas[k];
                samples.push([id, at]);
            });
        }
    }
    const self = new Map();
    for (let k = 0; k + 1 < samples.length; ++k) {
        const [id, t] = samples[k];
        const node = nodes.get(id);
        if (!node || t < from || t > to) continue;
        const f = node.callFrame;
        const where = f.url ? ` ${f.url.split("/").pop()}:${f.lineNumber + 1}:${f.columnNumber + 1}` : "";
        const name = `${f.functionName || "(anonymous)"}${where}`;
        self.set(name, (self.get(name) || 0) + samples[k + 1][1] - t);
    }
    return self;
}

const ms = (us) => (us / 1000).toFixed(1);
function printTop(title, totals) {
    console.log(title);
    const per = options.rounds * (options.flick ? kFlicks : 1);
    for (const [name, us] of [...totals].sort((a, b) => b[1] - a[1]).slice(0, options.top)) {
        console.log(`${ms(us / per).padStart(8)}  ${name}`);
    }
}

const out = mkdtempSync(join(tmpdir(), "twocircles-profile-"));
copyFileSync(resolve(options.page), join(out, "twocircles.html"));
const { server, base } = await startServer(out);
const browser = await chromium.launch({ executablePath: findOnPath("chromium") ?? "chromium", headless: true,
                                        args: ["--disable-gpu", "--no-first-run", "--disable-background-networking",
                                               "--disable-component-update", "--disable-sync"] });
try {
    const events = new Map(), functions = new Map(), spans = [];
    for (let round = 0; round < options.rounds; ++round) {
        const trace = await traced(browser, `${base}twocircles.html`);
        const { pid, own, from, to } = mainThread(trace);
        spans.push(ms(to - from));
        if (round === 0 && options.flick) printLag(own);
        if (round === 0 && !options.keys && !options.flick) {
            console.log("the first load's main thread, ms from navigation:");
            for (const e of own.filter((e) => e.ph === "X" && e.dur >= 1500 && e.ts >= from && e.ts < to)
                .sort((a, b) => a.ts - b.ts)) {
                console.log(`${ms(e.ts - from).padStart(8)} +${ms(e.dur)}  ${e.name}`);
            }
        }
        // A flick's own span: from its touchstart to its touchend (not the 9 after it).
        const dispatched = (type) => own.filter((e) => e.name === "EventDispatch" && e.args?.data?.type === type)
            .map((e) => e.ts).sort((a, b) => a - b);
        const ends = dispatched("touchend");
        const windows = options.flick ? dispatched("touchstart").map((t, i) => [t, ends[i] ?? to]) : [[from, to]];
        for (const [a, b] of windows) {
            for (const [name, us] of eventSelfTimes(own, a, b)) events.set(name, (events.get(name) || 0) + us);
            for (const [name, us] of functionSelfTimes(trace, pid, a, b)) {
                functions.set(name, (functions.get(name) || 0) + us);
            }
        }
    }
    console.log(`${options.page}, CPU x${options.throttle}, ${options.width} x ${options.height} @${options.ratio}: ` +
                `${options.keys ? `keys ${options.keys}, traced for` : options.flick ? `${kFlicks} flicks, traced for`
                    : "first contentful paint at"} ${spans.join(", ")} ms`);
    const mean = options.flick ? "the flicks, touchstart to touchend" : "the loads";
    printTop(`self time by event, ms (mean of ${mean}):`, events);
    printTop(`self time by function, ms (mean of ${mean}):`, functions);
} finally {
    await browser.close();
    server.kill();
}
