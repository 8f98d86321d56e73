// SPDX-License-Identifier: MIT
// The web page in the three browser engines of Debian: Chromium
// (playwright-core), Firefox ESR (puppeteer-core over WebDriver BiDi) and
// WebKitGTK (WebKitWebDriver and MiniBrowser). In each, at a desktop, a
// tablet and a phone size: the start picture, keys, a mouse drag, taps
// on the words and a figure's link, each compared pixel for pixel on the screen (a screenshot
// cropped to the picture) with twocircles-snapshot at the page's scale,
// with no error in the page. The taps are touches where the engine
// delivers touch (Chromium, Firefox) and mouse clicks in WebKitGTK.
//
// The runner checks itself too: in each engine, a copy of the page with an
// error at load and one whose keys throw must each fail the desktop run.
// And the page's own last word: in a copy whose program traps while it runs,
// and one whose sleep's promise rejects, the page must say it stopped; in
// copies whose program traps before its first frame, once and always, it
// must start once more by itself, then run or say it stopped.
//
//   bash tests/windowed/own_display.sh 2560x2600 node tests/web/engines.mjs \
//       --page build-web/twocircles.html --snapshot build/app/snapshot/twocircles-snapshot \
//       [--out DIR] [--engines chromium,firefox,webkit]
//
// Firefox and MiniBrowser need an X display (Xvfb); the screen must hold
// the tablet's and the phone's windows in device pixels. Prints one line per
// check and "N passed, N failed" at the end; exits 1 when any check failed,
// 77 when an engine is not installed here (in CI, with CI set, a missing
// engine is a failure).

import { existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, writeFileSync } from "node:fs";
import { createServer } from "node:http";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { execFileSync } from "node:child_process";
import { findOnPath } from "./machine.mjs";
import { tally } from "./tally.mjs";
import { differingPixels, expectedArrangement, expectedScale, snapshotPicture } from "./pictures.mjs";

const options = { page: "build-web/twocircles.html", snapshot: "", out: "",
                  engines: ["chromium", "firefox", "webkit"] };
for (let i = 2; i < process.argv.length; ++i) {
    const a = process.argv[i];
    if (a === "--page") options.page = process.argv[++i];
    else if (a === "--snapshot") options.snapshot = process.argv[++i];
    else if (a === "--out") options.out = process.argv[++i];
    else if (a === "--engines") options.engines = process.argv[++i].split(",");
    else {
        console.error(`engines: unknown argument ${a}`);
        process.exit(2);
    }
}
const pagePath = resolve(options.page);
if (!existsSync(pagePath)) {
    console.error(`engines: no page at ${pagePath}: build it with scripts/build-web.sh`);
    process.exit(2);
}
if (!existsSync(options.snapshot)) {
    console.error(`engines: no twocircles-snapshot at '${options.snapshot}'`);
    process.exit(2);
}
const out = options.out || mkdtempSync(join(tmpdir(), "twocircles-engines-"));
mkdirSync(out, { recursive: true });
const font = process.env.TWOCIRCLES_FONT || "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";
const inCi = Boolean(process.env.CI) && !["0", "false"].includes(process.env.CI);

// --- checks -----------------------------------------------------------------
// The run's tally; tally(false) keeps a session's lines instead (for the
// runs on broken pages, which are expected to fail, and a session that may
// be run again).
const main = tally();

// WebKitGTK's WebAssembly now and then traps in code that runs clean the
// next time, the same program on the same input (docs/web-page.md, "A trap
// at the start in WebKitGTK"): about one WebKit run in fifteen met it after
// a key, where the page rightly stops with its notice. A WebKit session that
// trapped so is run once more, and said; a second trap, or any other
// failure, fails the run.
const kEngineTrap = "RuntimeError: Out of bounds memory access";
async function runSession(id, run) {
    const t = tally(false);
    await run(t);
    const trapped = id === "webkit" && t.failures.find((line) => line.includes(kEngineTrap));
    if (trapped) {
        console.log(`(${id}: the engine's WebAssembly trapped; the session run again: ${trapped.slice(0, 300)})`);
        await run(main);
        return;
    }
    t.lines.forEach((line) => console.log(line));
    main.passed += t.passed;
    main.failed += t.failed;
    main.failures.push(...t.failures);
}

// --- the pages, served --------------------------------------------------------
// Every copy records what goes wrong in it from its first line on: uncaught
// errors, rejected promises and console.error (where emscripten reports an
// abort). Not every engine lets a driver read its console; every engine
// runs this.
const kRecorder = `<script>window.twocirclesErrors = [];
addEventListener("error", function (e) { twocirclesErrors.push(String(e.message || e.error || e)); });
addEventListener("unhandledrejection", function (e) {
    twocirclesErrors.push("unhandled rejection: " + e.reason + (e.reason && e.reason.stack ? " at " + e.reason.stack : "")); });
(function (log) { console.error = function () {
    twocirclesErrors.push(Array.prototype.join.call(arguments, " ")); return log.apply(console, arguments); };
})(console.error);</script>`;
// The broken copies: each works as the page does, and raises one error.
const kBroken = {
    "an error at load": `<script>throw new Error("twocircles-broken: an error at load");</script>`,
    "a key that throws": `<script>addEventListener("keydown", function () {
    throw new Error("twocircles-broken: a key that throws"); });</script>`,
};
const kBrokenMarker = "twocircles-broken";
// Copies whose program stops while it runs, after its first frame, as a
// trap in its WebAssembly and a rejected sleep stop it: each must end in the
// page's notice, with its reason and the button that starts afresh, rather
// than a frozen picture. (A RuntimeError thrown from the page's side of a
// key takes the way out of the program a trap takes.)
const kStopping = {
    "a trap while it runs": `<script>(function (take) { twocircles.takeKey = function () {
    if (twocircles.status().queued) throw new WebAssembly.RuntimeError("twocircles-broken: a trap");
    return take.call(this); };
})(twocircles.takeKey);</script>`,
    "a sleep that rejects": `<script>(function (wait) { twocircles.waitForEvent = function (ms) {
    return wait.call(this, ms).then(function () {
        if (twocircles.status().queued) throw new Error("twocircles-broken: a sleep that rejects"); }); };
})(twocircles.waitForEvent);</script>`,
};

function pages() {
    const page = readFileSync(pagePath, "latin1");  // bytes kept as they are
    const head = page.indexOf('<meta charset="utf-8">');
    const end = page.lastIndexOf("</body>");
    if (head < 0 || end < 0) throw new Error(`${pagePath}: no <meta charset="utf-8"> or </body> to add the recorder at`);
    const at = head + '<meta charset="utf-8">'.length;
    const recorded = page.slice(0, at) + kRecorder + page.slice(at);
    const served = { "/twocircles.html": recorded };
    const e = recorded.lastIndexOf("</body>");
    Object.values(kBroken).forEach((script, i) => {
        served[`/broken-${i}.html`] = recorded.slice(0, e) + script + recorded.slice(e);
    });
    // The copies that change the page's side of the program: after the
    // page's script, before emscripten's (the page's last), since the
    // program starts as soon as emscripten's script has run when its module
    // is compiled by then, before a script after it.
    const glue = recorded.lastIndexOf("<script>");
    if (glue < 0 || !recorded.startsWith("<script>\nvar Module=", glue)) {
        throw new Error(`${pagePath}: no emscripten's script to put the copies' changes before`);
    }
    Object.values(kStopping).forEach((script, i) => {
        served[`/stopping-${i}.html`] = recorded.slice(0, glue) + script + recorded.slice(glue);
    });
    Object.values(kTrapAtStart).forEach((script, i) => {
        served[`/trap-at-start-${i}.html`] = recorded.slice(0, glue) + script + recorded.slice(glue);
    });
    return served;
}

async function startServer() {
    const served = pages();
    const server = createServer((request, response) => {
        const body = served[new URL(request.url, "http://localhost").pathname];
        if (body === undefined) {
            response.writeHead(404).end();
            return;
        }
        response.writeHead(200, { "content-type": "text/html; charset=utf-8", "cache-control": "no-store" });
        response.end(Buffer.from(body, "latin1"));
    });
    await new Promise((r) => server.listen(0, "127.0.0.1", r));
    const base = `http://127.0.0.1:${server.address().port}`;
    return { server, url: `${base}/twocircles.html`,
             broken: Object.keys(kBroken).map((what, i) => ({ what, url: `${base}/broken-${i}.html` })),
             stopping: Object.keys(kStopping).map((what, i) => ({ what, url: `${base}/stopping-${i}.html` })),
             trapAtStart: Object.keys(kTrapAtStart).map((what, i) => ({ what, url: `${base}/trap-at-start-${i}.html` })) };
}

// --- waiting ------------------------------------------------------------------
// Polls `fn` in the page until it returns true; every driver can evaluate.
async function waitFor(session, fn, arg, what) {
    const deadline = Date.now() + 15000;
    for (;;) {
        if (await session.evaluate(fn, arg)) return;
        if (Date.now() > deadline) {
            // The page's own notice, when it shows one, says why it stopped.
            const s = await session.evaluate(() => {
                const notice = document.getElementById("notice");
                return { status: window.twocircles && window.twocircles.status(),
                         notice: notice && !notice.hidden ? notice.textContent : null };
            });
            throw new Error(`${what}: not within 15 s (status ${JSON.stringify(s.status)}, notice ${JSON.stringify(s.notice)})`);
        }
        await new Promise((r) => setTimeout(r, 15));
    }
}

// Until the program has taken `taken` keys and sleeps again, or has ended.
const settleKeys = (session, taken) => waitFor(session, (n) => {
    const s = window.twocircles && window.twocircles.status();
    return Boolean(s) && (s.ended || (s.frames > 0 && s.waiting && s.queued === 0 && s.taken >= n));
}, taken, `${taken} keys taken`);

// Until the page has seen more than `count` pointer events and the program
// has followed them and sleeps again.
const settlePointer = (session, count) => waitFor(session, (n) => {
    const s = window.twocircles.status();
    return s.ended || (s.pointed > n && s.waiting && s.pointer === 0 && s.queued === 0);
}, count, "the pointer followed");

const status = (session) => session.evaluate(() => window.twocircles.status());

// --- pictures -----------------------------------------------------------------
// twocircles-snapshot's pictures, made once for all engines.
const references = new Map();
function reference(keys, scale) {
    const id = `${keys}@${scale}`;
    if (!references.has(id)) {
        references.set(id, snapshotPicture(options.snapshot, keys, scale,
                                           join(out, `snapshot-${references.size}.png`), font));
    }
    return references.get(id);
}

// The picture as the screen shows it, pixel for pixel at its own size on
// whole device pixels, against twocircles-snapshot after `keys`.
async function compareScreen(t, session, keys, scale, name) {
    // The last frame was put on the canvas; two animation frames later the
    // browser has painted it (WebKitGTK's screenshot may show the frame
    // before otherwise).
    await session.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(() => r(true)))));
    const shot = join(out, `${name}-window.png`);
    writeFileSync(shot, await session.screenshot());
    const p = await session.evaluate(() => {
        const box = document.getElementById("screen").getBoundingClientRect();
        const ratio = window.devicePixelRatio;
        const s = window.twocircles.status();
        return { x: box.left * ratio, y: box.top * ratio, ratio, picture: [s.width, s.height] };
    });
    const whole = (v) => Math.abs(v - Math.round(v)) < 0.01;
    if (!t.check(whole(p.x) && whole(p.y), `${name}: the picture sits on whole device pixels`, JSON.stringify(p))) {
        return false;
    }
    const cropped = join(out, `${name}-screen.png`);
    execFileSync("convert", [shot, "-crop", `${p.picture[0]}x${p.picture[1]}+${Math.round(p.x)}+${Math.round(p.y)}`,
                             "+repage", cropped]);
    const wrong = differingPixels(cropped, reference(keys, scale), join(out, `${name}-diff.png`));
    return t.check(wrong === 0, `${name}: the screen equals twocircles-snapshot at scale ${scale}`,
                   wrong === 0 ? "" : wrong < 0 ? "sizes differ" : `${wrong} pixels differ`);
}

// --- one window size in one engine ---------------------------------------------
const kSizes = [
    { name: "desktop", width: 1366, height: 768, ratio: 1, mobile: false },
    { name: "tablet", width: 1024, height: 768, ratio: 2, mobile: true },
    { name: "phone", width: 390, height: 844, ratio: 3, mobile: true },
];
const kKeys = [["ArrowRight", "→"], ["ArrowRight", "→"], ["ArrowDown", "↓"], ["3", "3"], ["5", "5"], ["4", "4"],
               ["2", "2"], ["ArrowLeft", "←"], ["ArrowUp", "↑"], ["8", "8"], ["6", "6"]];
const times = (text, n) => text.repeat(n);
// A lesson's figure, and its code as the snapshot tool gives it.
const kLinkKeys = times("→", 7) + times("8", 4) + "5" + times("↓", 9) + times("4", 6) + "3" + times("←", 12) +
                  times("2", 3);
let link = "";
const linkCode = () => link || (link = execFileSync(options.snapshot, ["--keys", kLinkKeys, "--print-figure"])
    .toString().trim());

async function runSize(t, engine, size, url, name) {
    const session = await engine.open(size);
    // What went wrong in each load of the page (a load forgets the last).
    const errors = [];
    const collect = async () => {
        try {
            const e = await session.evaluate(() => window.twocirclesErrors);
            errors.push(...(Array.isArray(e) ? e : ["the page's errors are not recorded"]));
        } catch (e) {
            errors.push(`the page's errors are not readable: ${e}`);
        }
    };
    try {
        await session.goto(url);
        await settleKeys(session, 0);
        const view = await session.evaluate(() => ({ width: window.innerWidth, height: window.innerHeight,
                                                     ratio: window.devicePixelRatio }));
        t.check(view.width === size.width && view.height === size.height && view.ratio === size.ratio,
                `${name}: the window is ${size.width} x ${size.height} CSS px at density ${size.ratio}`,
                JSON.stringify(view));
        const scale = expectedScale(size.width, size.height, size.ratio);
        const s = await status(session);
        t.check(s.width === Math.round(640 * scale), `${name}: the page draws at scale ${scale}`,
                `${s.width} x ${s.height}`);
        await compareScreen(t, session, "", scale, `${name}-start`);

        let taken = 0;
        for (const [key] of kKeys) {
            await session.key(key);
            await settleKeys(session, ++taken);
        }
        await compareScreen(t, session, kKeys.map(([, text]) => text).join(""), scale, `${name}-keys`);

        // Afresh for the pointer: points of the 640 x 430 screen, in CSS
        // pixels of the window through the page's letterbox and scale.
        await collect();
        await session.goto(url);
        await settleKeys(session, 0);
        const box = await session.evaluate(() => {
            const r = document.getElementById("screen").getBoundingClientRect();
            return { x: r.left, y: r.top, unit: window.twocircles.status().width / window.devicePixelRatio / 640 };
        });
        const at = ([x, y]) => [Math.round(box.x + x * box.unit), Math.round(box.y + y * box.unit)];
        // What pressed the screen: the drag a mouse, the taps a finger
        // where the engine delivers touch.
        await session.evaluate(() => {
            window.twocirclesPressedBy = [];
            document.getElementById("screen").addEventListener("pointerdown", (e) => {
                window.twocirclesPressedBy.push(e.pointerType);
            });
            return true;
        });
        const pressedBy = () => session.evaluate(() => window.twocirclesPressedBy.splice(0).join(" "));
        let pointed = (await status(session)).pointed;
        const step = async (how, kind, point) => {
            await how(kind, ...(point ? at(point) : []));
            await settlePointer(session, pointed);
            pointed = (await status(session)).pointed;
        };
        const mouse = (kind, point) => step(session.mouse, kind, point);
        // Q′ dragged with the left button from 30 to 60 degrees round
        // circle B: six steps down.
        await mouse("move", [504, 280]);
        await mouse("down");
        await mouse("move", [480, 300]);
        await mouse("move", [460, 324]);
        await mouse("up");
        const dragged = await pressedBy();
        t.check(dragged === "mouse", `${name}: the drag came from a mouse`, dragged);
        let keys = times("↓", 6);
        await compareScreen(t, session, keys, scale, `${name}-mouse-drag`);
        // The words at the top and in the prompt, tapped with a finger or,
        // where the engine has no touch, clicked.
        const tap = engine.touch
            ? async (p) => { await step(session.touch, "down", p); await step(session.touch, "up"); }
            : async (p) => { await mouse("move", p); await mouse("down"); await mouse("up"); };
        const by = engine.touch ? "tapped" : "clicked";
        await tap([460, 40]);
        await tap([370, 40]);
        keys += "53";
        await compareScreen(t, session, keys, scale, `${name}-words-${by}`);
        await tap([200, 40]);
        await compareScreen(t, session, `${keys}1`, scale, `${name}-quit-prompt-${by}`);
        await tap([240, 376]);
        await compareScreen(t, session, "", scale, `${name}-start-over-${by}`);
        const tapped = await pressedBy();
        t.check(tapped === times(` ${engine.touch ? "touch" : "mouse"}`, 4).slice(1),
                `${name}: the ${by} words were pressed by a ${engine.touch ? "finger" : "mouse"}`, tapped);

        // A figure's link: loaded afresh, it opens at that figure.
        await collect();
        await session.goto(`${url}?link#${linkCode()}`);
        await settleKeys(session, 0);
        await compareScreen(t, session, kLinkKeys, scale, `${name}-link`);
    } catch (e) {
        t.check(false, `${name}: the run went to its end`, String((e && e.stack) || e));
    } finally {
        await collect();
        t.check(errors.length === 0, `${name}: no errors in the page`, errors.join("; "));
        await session.close().catch(() => {});
    }
}

// Copies whose program traps before its first frame, at its first start
// only and at every start: the page starts once more by itself, and then
// runs or says it stopped. (The trap comes from the program's first call
// to the page; each load of the tab is counted in its session storage.)
const trapAtStart = (every) => `<script>(function (scale) {
    var loads = Number(sessionStorage.getItem("twocircles-test-loads") || 0) + 1;
    sessionStorage.setItem("twocircles-test-loads", String(loads));
    twocircles.preferredScale = function () {
        if ((${every} || loads === 1) && !twocircles.status().frames)
            throw new WebAssembly.RuntimeError("twocircles-broken: a trap at the start");
        return scale.call(this); };
})(twocircles.preferredScale);</script>`;
const kTrapAtStart = { "a trap at its first start": trapAtStart(false), "a trap at every start": trapAtStart(true) };

// Polls `fn` in the page, through the page's own reload, until it returns
// an object; gives back that object.
async function pollThroughReload(session, fn, what) {
    const deadline = Date.now() + 15000;
    let last = null;
    for (;;) {
        try {
            last = await session.evaluate(fn);
            if (last && last.done) return last;
        } catch (e) {
            last = String(e);  // the page was reloading
        }
        if (Date.now() > deadline) throw new Error(`${what}: not within 15 s (${JSON.stringify(last)})`);
        await new Promise((r) => setTimeout(r, 50));
    }
}

async function runTrapAtStart(t, engine, what, url, name) {
    const session = await engine.open(kSizes[0]);
    const look = () => {
        const s = window.twocircles && window.twocircles.status();
        const notice = document.getElementById("notice");
        return { done: Boolean(s) && (s.frames > 0 && s.waiting || !notice.hidden),
                 loads: sessionStorage.getItem("twocircles-test-loads"), frames: s && s.frames,
                 restartedAfter: s && s.restartedAfter, notice: notice.hidden ? null : notice.textContent,
                 restart: !document.getElementById("restart").hidden };
    };
    try {
        await session.goto(url);
        const seen = await pollThroughReload(session, look, "the page started or said why not");
        // Long enough for another reload to show, were there one.
        await new Promise((r) => setTimeout(r, 1000));
        const after = await pollThroughReload(session, look, "the page as it stayed");
        const once = seen.loads === "2" && after.loads === "2" && String(seen.restartedAfter).includes(kBrokenMarker);
        if (what === "a trap at its first start") {
            t.check(once && seen.frames > 0 && seen.notice === null,
                    `${name}: with ${what} the page starts once more by itself, and runs`, JSON.stringify(seen));
        } else {
            t.check(once && after.notice !== null && after.notice.startsWith("動きませんでした") &&
                    after.notice.includes(kBrokenMarker) && after.restart,
                    `${name}: with ${what} the page starts once more by itself, then says 動きませんでした and why`,
                    JSON.stringify(after));
        }
    } catch (e) {
        t.check(false, `${name}: with ${what} the page started or said why not`, String((e && e.stack) || e));
    } finally {
        await session.close().catch(() => {});
    }
}

// A copy whose program stops at its first key: the page's notice says so.
async function runStopping(t, engine, what, url, name) {
    const session = await engine.open(kSizes[0]);
    try {
        await session.goto(url);
        await settleKeys(session, 0);
        await session.key("3");
        await waitFor(session, () => !document.getElementById("notice").hidden, null, "the notice shown");
        const n = await session.evaluate(() => ({
            title: document.getElementById("notice-title").textContent,
            detail: document.getElementById("notice-detail").textContent,
            restart: !document.getElementById("restart").hidden, ended: window.twocircles.status().ended }));
        t.check(n.title === "動きませんでした" && n.detail.includes(kBrokenMarker) && n.restart && n.ended,
                `${name}: with ${what} the page says 動きませんでした, why, and offers a fresh start`, JSON.stringify(n));
    } catch (e) {
        t.check(false, `${name}: with ${what} the page says it stopped`, String((e && e.stack) || e));
    } finally {
        await session.close().catch(() => {});
    }
}

// --- the bar at many sizes -------------------------------------------------------
// Screens a pupil holds (phones, an iPad both ways and with Safari's
// toolbar, Chromebooks, 16:10 boards, short landscape windows) and browser
// zoom 110-200 % on a 1280 x 800 screen (the viewport shrinks by the zoom,
// the density grows by it). WebKitGTK's density is GDK_SCALE, whole numbers
// only. `focus`: also the picture with the focus ring on each button.
const kSweep = [
    [360, 640, 2], [412, 915, 2.625], [844, 390, 3, true], [820, 1180, 2], [1180, 820, 2, true],
    [1280, 800, 1, true], [1920, 1200, 1], [2560, 1440, 1], [1024, 600, 1], [768, 1024, 2],
    [1180, 758, 1], [1180, 746, 1], [1213, 768, 1], [844, 300, 3], [740, 280, 3],
    ...[1.1, 1.25, 1.5, 1.75, 2].map((zoom) => [Math.round(1280 / zoom), Math.round(800 / zoom), zoom]),
].map(([width, height, ratio, focus]) => ({ width, height, ratio, focus: Boolean(focus), mobile: false }));

async function runSweepSize(t, engine, size, url, name) {
    const session = await engine.open(size);
    try {
        await session.goto(url);
        await settleKeys(session, 0);
        const a = expectedArrangement(size.width, size.height, size.ratio,
                                      { fullscreen: await session.evaluate(() => Boolean(document.fullscreenEnabled)) });
        if (a.side) {
            await waitFor(session, () => !document.getElementById("bar").hidden, null, "the bar shown");
        } else {
            await session.evaluate(() => new Promise((r) => setTimeout(() => r(true), 300)));
        }
        const look = () => session.evaluate(() => {
            const canvas = document.getElementById("screen").getBoundingClientRect();
            const s = window.twocircles.status();
            const bar = document.getElementById("bar");
            const shown = bar.hidden ? [] : Array.from(bar.children).filter((e) => !e.hidden && e.style.display !== "none").map((e) => {
                const r = e.getBoundingClientRect();
                const range = document.createRange();
                range.selectNodeContents(e);
                const lines = new Set(Array.from(range.getClientRects()).map((q) => Math.round(q.top))).size;
                return { label: e.textContent, button: e.tagName === "BUTTON", lines,
                         box: [r.left, r.top, r.right, r.bottom],
                         fits: e.scrollWidth <= e.clientWidth && e.scrollHeight <= e.clientHeight };
            });
            return { bar: s.bar, width: s.width, height: s.height, ratio: window.devicePixelRatio,
                     view: [document.documentElement.clientWidth, document.documentElement.clientHeight],
                     picture: [canvas.left, canvas.top, canvas.left + s.width / window.devicePixelRatio,
                               canvas.top + s.height / window.devicePixelRatio],
                     shown };
        });
        const seen = await look();
        // The band the whole picture would leave, which once had to be 48 CSS px.
        const device = [Math.floor(size.width * size.ratio + 1e-6), Math.floor(size.height * size.ratio + 1e-6)];
        const whole = Math.min(device[0] / 640, device[1] / 430);
        const band = Math.max(device[0] - Math.round(640 * whole), device[1] - Math.round(430 * whole)) / size.ratio;
        t.check(seen.bar === a.side && seen.width === a.picture.width && seen.height === a.picture.height &&
                (band < 48 || seen.bar !== null) && seen.shown.length === a.shown,
                `${name}: the picture at ${a.picture.width} x ${a.picture.height}, the bar ${a.side || "none"}` +
                ` (the band the whole picture would leave: ${band.toFixed(1)} CSS px)`, JSON.stringify(seen));
        const inside = (b, [l, tp, r, bt]) => b[0] >= l - 0.01 && b[1] >= tp - 0.01 && b[2] <= r + 0.01 && b[3] <= bt + 0.01;
        const apart = (b, [l, tp, r, bt]) => b[2] <= l + 0.01 || b[0] >= r - 0.01 || b[3] <= tp + 0.01 || b[1] >= bt - 0.01;
        const labelsFit = (now, when) => {
            const wrong = now.shown.filter((e) => !e.fits || e.lines !== 1 && (e.button || e.lines > 2) ||
                                                  !inside(e.box, [0, 0, now.view[0], now.view[1]]) ||
                                                  !apart(e.box, now.picture) ||
                                                  e.button && (e.box[2] - e.box[0] < 44 || e.box[3] - e.box[1] < 44));
            t.check(wrong.length === 0, `${name}${when}: every label on one line inside its button (44 x 44 or more), ` +
                    "inside the window and off the picture", JSON.stringify(wrong.length ? wrong : now.shown.map((e) => e.label)));
        };
        labelsFit(seen, "");
        const scale = a.fit.scale;
        await compareScreen(t, session, "", scale, `${name}-start`);
        if (size.focus && a.side) {
            // The focus ring on each button in turn, from the keyboard: the
            // picture stays the program's.
            const buttons = seen.shown.filter((e) => e.button).length;
            for (let i = 0; i < buttons; ++i) {
                await session.key("Tab");
                const focused = await session.evaluate(() => document.activeElement.textContent);
                await compareScreen(t, session, "", scale, `${name}-focus-${i}`);
                t.check(focused === seen.shown.filter((e) => e.button)[i].label,
                        `${name}: Tab ${i + 1} is on ${seen.shown.filter((e) => e.button)[i].label}`, focused);
            }
        }
        if (a.side) {
            // The quit prompt's answers and question, in the same slots; at
            // the sizes with focus, from the keyboard, the focus following
            // the buttons as they swap.
            const focused = () => session.evaluate(() => document.activeElement.textContent);
            if (size.focus) {
                await session.evaluate(() => Array.from(document.querySelectorAll("#bar button"))
                    .find((b) => b.textContent === "終了").focus() || true);
                await session.key("Enter");
            } else {
                await session.key("1");
            }
            await settleKeys(session, 1);
            await waitFor(session, () => !document.querySelector("#bar .question").hidden, null, "the prompt's bar");
            if (size.focus) {
                const on = await focused();
                t.check(on === "はじめに", `${name}: after 終了 from the keyboard the focus is on はじめに`, on);
            }
            const asking = await look();
            labelsFit(asking, " at the prompt");
            const box = (now, label) => JSON.stringify((now.shown.find((e) => e.label === label) || {}).box);
            t.check(asking.shown.map((e) => e.label).join(" ").startsWith("終了しますか。 Ｙ はじめに") &&
                    box(asking, "保存") === box(seen, "保存") && box(asking, "Ｙ") === box(seen, "助言"),
                    `${name}: at the prompt the bar shows the question and its answers, each slot where it was`,
                    asking.shown.map((e) => e.label).join(" "));
            await session.key(size.focus ? "Enter" : "9");
            await settleKeys(session, 2);
            await waitFor(session, () => document.querySelector("#bar .question").hidden, null, "the menu's bar");
            if (size.focus) {
                const on = await focused();
                t.check(on === "終了", `${name}: after はじめに from the keyboard the focus is back on 終了`, on);
            }
        }
    } catch (e) {
        t.check(false, `${name}: the run went to its end`, String((e && e.stack) || e));
    } finally {
        await session.close().catch(() => {});
    }
}

// --- the engines --------------------------------------------------------------
function findMiniBrowser() {
    for (const dir of existsSync("/usr/lib") ? readdirSync("/usr/lib") : []) {
        const candidate = join("/usr/lib", dir, "webkit2gtk-4.1", "MiniBrowser");
        if (existsSync(candidate)) return candidate;
    }
    return null;
}

const kEngines = {
    chromium: { packages: "chromium", display: false, find: () => findOnPath("chromium") && [findOnPath("chromium")],
                launch: async (chromium) => (await import("./drivers/chromium.mjs")).launch(chromium) },
    firefox: { packages: "firefox-esr", display: true, find: () => findOnPath("firefox-esr") && [findOnPath("firefox-esr")],
               launch: async (firefox) => (await import("./drivers/firefox.mjs")).launch(firefox) },
    webkit: { packages: "webkit2gtk-driver libwebkit2gtk-4.1-0", display: true,
              find: () => findOnPath("WebKitWebDriver") && findMiniBrowser() &&
                          [findOnPath("WebKitWebDriver"), findMiniBrowser()],
              launch: async (driver, miniBrowser) => (await import("./drivers/webkit.mjs")).launch(driver, miniBrowser) },
};

const { server, url, broken, stopping, trapAtStart: trapsAtStart } = await startServer();
const missing = [];
const started = Date.now();
console.log(`pictures in ${out}`);
for (const id of options.engines) {
    const engine = kEngines[id];
    if (!engine) {
        main.check(false, `${id}: an engine of this runner`, `one of ${Object.keys(kEngines).join(", ")}`);
        continue;
    }
    const found = engine.find();
    if (!found) {
        const how = `apt-get install ${engine.packages}`;
        if (inCi) main.check(false, `${id}: the engine is installed`, how);
        else {
            console.log(`${id}: not installed (${how}); its checks skipped`);
            missing.push(id);
        }
        continue;
    }
    if (engine.display && !process.env.DISPLAY) {
        main.check(false, `${id}: an X display to run in`, "run under tests/windowed/own_display.sh");
        continue;
    }
    const since = Date.now();
    let browser;
    try {
        browser = await engine.launch(...found);
        for (const size of kSizes) {
            await runSession(id, (t) => runSize(t, browser, size, url, `${id}-${size.name}-${size.width}x${size.height}-dpr${size.ratio}`));
        }
        console.log(`(${id}: ${browser.version})`);
        for (const size of kSweep) {
            if (id === "webkit" && !Number.isInteger(size.ratio)) continue;  // GDK_SCALE is whole
            await runSession(id, (t) => runSweepSize(t, browser, size, url, `${id}-sweep-${size.width}x${size.height}-dpr${size.ratio}`));
        }
        // The runner itself: each broken copy fails the desktop run, for
        // the error it raises.
        for (const { what, url: brokenUrl } of broken) {
            const t = tally(false);
            await runSize(t, browser, kSizes[0], brokenUrl, `${id}-broken`);
            main.check(t.failures.some((line) => line.includes(kBrokenMarker)),
                       `${id}: a page with ${what} fails the run`, t.failures.join(" | ") || "it passed");
        }
        for (const { what, url: stoppingUrl } of stopping) {
            await runStopping(main, browser, what, stoppingUrl, `${id}-stopping`);
        }
        for (const { what, url: trapUrl } of trapsAtStart) {
            await runTrapAtStart(main, browser, what, trapUrl, `${id}-trap-at-start`);
        }
    } catch (e) {
        main.check(false, `${id}: the engine ran`, String((e && e.stack) || e));
    } finally {
        if (browser) await browser.close().catch(() => {});
    }
    console.log(`(${id}: ${((Date.now() - since) / 1000).toFixed(1)} s)`);
}
server.close();
console.log(`${main.passed} passed, ${main.failed} failed in ${((Date.now() - started) / 1000).toFixed(1)} s` +
            `${missing.length ? `; not installed here: ${missing.join(", ")}` : ""}`);
process.exit(main.failed ? 1 : missing.length ? 77 : 0);
