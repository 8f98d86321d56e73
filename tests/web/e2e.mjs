// End-to-end test of the web page in Debian's Chromium (playwright-core,
// never a downloaded browser): loads twocircles.html from file:// and from
// a local server, types keys and touches the screen, and compares the
// canvas, as the screen shows it, pixel for pixel with twocircles-snapshot's
// picture of the same keys at the same scale. Then measures the page's budgets: size, time to the
// first frame, idle CPU.
//
//   node tests/web/e2e.mjs --page build-web/twocircles.html \
//       --snapshot build/app/snapshot/twocircles-snapshot [--out DIR] [--measure-only]
//
// Prints one line per check and "N passed, N failed" at the end; exits 1
// when any check failed, 77 when it cannot run here (no chromium).

import { execFileSync, spawn } from "node:child_process";
import { existsSync, mkdtempSync, mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { cpus, loadavg, tmpdir } from "node:os";
import { basename, delimiter, dirname, join, resolve } from "node:path";
import { pathToFileURL } from "node:url";
import { gzipSync } from "node:zlib";
import { chromium } from "playwright-core";

const options = { page: "build-web/twocircles.html", snapshot: "", out: "", measureOnly: false };
for (let i = 2; i < process.argv.length; ++i) {
    const a = process.argv[i];
    if (a === "--page") options.page = process.argv[++i];
    else if (a === "--snapshot") options.snapshot = process.argv[++i];
    else if (a === "--out") options.out = process.argv[++i];
    else if (a === "--measure-only") options.measureOnly = true;
    else {
        console.error(`e2e: unknown argument ${a}`);
        process.exit(2);
    }
}
const pagePath = resolve(options.page);
if (!existsSync(pagePath)) {
    console.error(`e2e: no page at ${pagePath}: build it with scripts/build-web.sh`);
    process.exit(2);
}
if (!options.measureOnly && !existsSync(options.snapshot)) {
    console.error(`e2e: no twocircles-snapshot at '${options.snapshot}'`);
    process.exit(2);
}
const out = options.out || mkdtempSync(join(tmpdir(), "twocircles-e2e-"));
mkdirSync(out, { recursive: true });
const font = process.env.TWOCIRCLES_FONT || "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";

// Budgets from the brief; the timing ones also with a margin that a busy
// machine stays under, so that only a real regression fails the test.
const kMaxGzipBytes = 60 * 1024;
const kFirstFrameBudgetMs = 100, kFirstFrameLimitMs = 1000;
const kIdleCpuBudget = 0.2, kIdleCpuLimit = 1.0;  // per cent of one core

function findOnPath(name) {
    for (const dir of (process.env.PATH || "").split(delimiter)) {
        const candidate = join(dir, name);
        if (dir && existsSync(candidate)) return candidate;
    }
    return null;
}
const executablePath = findOnPath("chromium");
if (!executablePath) {
    console.log("e2e: chromium is not installed (apt-get install chromium); skipped");
    process.exit(77);
}

let passed = 0, failed = 0;
function check(ok, what, detail = "") {
    if (ok) ++passed;
    else ++failed;
    console.log(`${ok ? "ok  " : "FAIL"} ${what}${detail ? ` (${detail})` : ""}`);
    return ok;
}

// --- keys -------------------------------------------------------------
// How to press a key, and the character that stands for it in
// twocircles-snapshot --keys.
const press = (key, text) => ({ how: "press", key, text });
// A key as Chromium sends it while a Japanese input method is on.
const ime = (code, text) => ({ how: "cdp", key: "Process", code, keyCode: 229, text });
// A keypad key with Num Lock off: the key says ArrowLeft, the code Numpad4.
const numpadOff = (code, key, keyCode, text) => ({ how: "cdp", key, code, keyCode, location: 3, text });

async function pressKey(page, cdp, k) {
    if (k.how === "press") {
        await page.keyboard.press(k.key);
        return;
    }
    const event = { key: k.key, code: k.code, windowsVirtualKeyCode: k.keyCode,
                    nativeVirtualKeyCode: k.keyCode, location: k.location || 0 };
    await cdp.send("Input.dispatchKeyEvent", { type: "rawKeyDown", ...event });
    await cdp.send("Input.dispatchKeyEvent", { type: "keyUp", ...event });
}

async function status(page) {
    return page.evaluate(() => window.twocircles.status());
}

// Waits until the program has taken `taken` keys and sleeps again (so the
// last one is drawn and shown), or has ended.
async function settle(page, taken) {
    await page.waitForFunction(
        (n) => {
            const s = window.twocircles.status();
            return s.ended || (s.frames > 0 && s.waiting && s.queued === 0 && s.taken >= n);
        },
        taken, { timeout: 10000, polling: 10 });
}

async function typeKeys(page, cdp, keys) {
    let taken = (await status(page)).taken;
    for (const k of keys) {
        await pressKey(page, cdp, k);
        await settle(page, ++taken);
    }
}

// --- pictures -----------------------------------------------------------
function snapshotPng(keys, scale, name) {
    const file = join(out, `${name}-snapshot.png`);
    execFileSync(options.snapshot, ["--keys", keys.map((k) => k.text).join(""),
                                    "--scale", String(scale), "--png", file],
                 { env: { ...process.env, TWOCIRCLES_FONT: font } });
    return file;
}

// Differing pixels of two PNG files, with ImageMagick's compare; -1 when
// their sizes differ.
function differingPixels(a, b, diff) {
    try {
        execFileSync("compare", ["-metric", "AE", a, b, diff], { stdio: "pipe" });
        return 0;
    } catch (e) {
        const text = String(e.stderr || "");
        const n = Number.parseFloat(text);
        return Number.isFinite(n) && e.status === 1 ? n : -1;
    }
}

async function compareScreen(page, keys, scale, name) {
    const shot = join(out, `${name}-page.png`);
    await page.locator("#screen").screenshot({ path: shot });
    const reference = snapshotPng(keys, scale, name);
    const wrong = differingPixels(shot, reference, join(out, `${name}-diff.png`));
    return check(wrong === 0, `${name}: the screen equals twocircles-snapshot at scale ${scale}`,
                 wrong === 0 ? "" : wrong < 0 ? "sizes differ" : `${wrong} pixels differ`);
}

// The canvas's own pixels, whatever is shown over it.
async function compareCanvas(page, keys, scale, name) {
    const dataUrl = await page.evaluate(() => document.getElementById("screen").toDataURL());
    const file = join(out, `${name}-canvas.png`);
    writeFileSync(file, Buffer.from(dataUrl.split(",")[1], "base64"));
    const wrong = differingPixels(file, snapshotPng(keys, scale, name), join(out, `${name}-diff.png`));
    return check(wrong === 0, `${name}: the canvas equals twocircles-snapshot at scale ${scale}`,
                 wrong === 0 ? "" : wrong < 0 ? "sizes differ" : `${wrong} pixels differ`);
}

// --- the server ---------------------------------------------------------
async function startServer(directory) {
    const server = spawn("python3", ["-m", "http.server", "--bind", "127.0.0.1", "0"],
                         { cwd: directory, stdio: ["ignore", "pipe", "pipe"] });
    const port = await new Promise((resolvePort, reject) => {
        let text = "";
        const timer = setTimeout(() => reject(new Error("http.server did not start")), 10000);
        server.stdout.on("data", (chunk) => {
            text += chunk;
            const m = /port (\d+)/.exec(text);
            if (m) {
                clearTimeout(timer);
                resolvePort(Number(m[1]));
            }
        });
        server.on("exit", (code) => reject(new Error(`http.server exited with ${code}`)));
    });
    return { server, url: `http://127.0.0.1:${port}/${basename(pagePath)}` };
}

// --- the checks -----------------------------------------------------------
const R = press("ArrowRight", "→"), L = press("ArrowLeft", "←");
const U = press("ArrowUp", "↑"), D = press("ArrowDown", "↓");
const digit = (n) => press(`Digit${n}`, String(n));
const numpad = (n) => press(`Numpad${n}`, String(n));

async function openPage(browser, url, viewport, deviceScaleFactor = 1) {
    const context = await browser.newContext({ viewport, deviceScaleFactor });
    const page = await context.newPage();
    const errors = [];
    page.on("pageerror", (e) => errors.push(String(e)));
    page.on("console", (m) => { if (m.type() === "error") errors.push(m.text()); });
    await page.goto(url);
    await settle(page, 0);
    const cdp = await context.newCDPSession(page);
    return { context, page, cdp, errors };
}

async function pictureChecks(browser, fileUrl, httpUrl) {
    // 1. From disk, scale 1: arrows, main-row digits, the hint, the lines.
    {
        const { context, page, cdp, errors } = await openPage(browser, fileUrl, { width: 640, height: 430 });
        check((await status(page)).width === 640, "file://: a 640 x 430 window gets scale 1");
        await compareScreen(page, [], 1, "file-start");
        const keys = [R, R, D, digit(3), digit(5), digit(4), digit(2), L, U, digit(8), digit(6)];
        await typeKeys(page, cdp, keys);
        await compareScreen(page, keys, 1, "file-keys");
        check(errors.length === 0, "file://: no errors on the console", errors.join("; "));
        await context.close();
    }
    // 2. Served, HiDPI (devicePixelRatio 2): scale 2; the keypad with Num
    //    Lock on and off, and keys through a Japanese input method.
    {
        const { context, page, cdp, errors } = await openPage(browser, httpUrl, { width: 640, height: 430 }, 2);
        const s = await status(page);
        check(s.width === 1280 && s.height === 860, "http, devicePixelRatio 2: the canvas has scale 2",
              `${s.width} x ${s.height}`);
        const keys = [numpad(6), numpad(6), numpadOff("Numpad4", "ArrowLeft", 0x25, "4"),
                      numpadOff("Numpad8", "ArrowUp", 0x26, "8"), ime("Digit3", "3"),
                      ime("Numpad2", "2"), ime("ArrowDown", "↓"), ime("ArrowRight", "→"),
                      ime("Digit5", "5"), D, D];
        await typeKeys(page, cdp, keys);
        await compareScreen(page, keys, 2, "http-hidpi-keypad-ime");
        check(errors.length === 0, "http: no errors on the console", errors.join("; "));
        await context.close();
    }
    // 3. A window three screens wide gets scale 3; growing it to four
    //    redraws at scale 4 what a run at scale 4 shows.
    {
        const { context, page, cdp } = await openPage(browser, httpUrl, { width: 1920, height: 1290 });
        const keys = [R, digit(5), D, D, digit(8), digit(3)];
        await typeKeys(page, cdp, keys);
        await compareScreen(page, keys, 3, "http-scale3");
        await page.setViewportSize({ width: 2560, height: 1720 });
        await page.waitForFunction(() => window.twocircles.status().width === 2560, null, { timeout: 10000 });
        await settle(page, (await status(page)).taken);
        await compareScreen(page, keys, 4, "http-resized-to-scale4");
        await page.setViewportSize({ width: 700, height: 500 });
        await page.waitForFunction(() => window.twocircles.status().width === 640, null, { timeout: 10000 });
        await settle(page, (await status(page)).taken);
        await compareCanvas(page, keys, 1, "http-resized-to-scale1");
        // Shown at the largest size that fits, aspect kept, centred.
        const box = await page.locator("#screen").boundingBox();
        check(Math.abs(box.width - 700) < 1 && Math.abs(box.height - 700 * 430 / 640) < 1 &&
              Math.abs(box.y - (500 - box.height) / 2) < 1,
              "a 700 x 500 window shows the screen 700 wide, centred", JSON.stringify(box));
        await context.close();
    }
    // 4. Keys the program does not take, and the page not scrolling.
    {
        const { context, page, cdp } = await openPage(browser, fileUrl, { width: 640, height: 430 });
        await page.evaluate(() => {
            window.prevented = [];
            window.addEventListener("keydown", (e) => {
                if (!["Shift", "Control", "Alt", "Meta", "CapsLock"].includes(e.key)) window.prevented.push(e.defaultPrevented);
            });
        });
        const before = (await status(page)).taken;
        for (const k of ["Shift", "Control", "Alt", "CapsLock", "F1"]) {
            await page.keyboard.press(k);
        }
        await page.waitForTimeout(100);
        check((await status(page)).taken === before, "modifiers and F1 alone give no key");
        const keys = [D, press("Space", " "), press("Enter", "\r"), press("Escape", "\x1b"),
                      press("Tab", "\t"), press("Backspace", "\b"), press("KeyA", "a"),
                      press("Shift+KeyA", "A"), press("Slash", "/")];
        await typeKeys(page, cdp, keys);
        await compareScreen(page, keys, 1, "file-other-keys");
        const prevented = await page.evaluate(() => window.prevented);
        check(prevented.length === 10 && !prevented[0] && prevented.slice(1).every((p) => p),
              "the program's keys do not scroll or move focus (F1 is left to the browser)",
              JSON.stringify(prevented));
        check(await page.evaluate(() => window.scrollY === 0 && window.scrollX === 0), "the page did not scroll");
        await context.close();
    }
    // 5. 1 then 1 ends the program, and the page says so.
    {
        const { context, page, cdp } = await openPage(browser, fileUrl, { width: 640, height: 430 });
        const keys = [R, digit(1), numpad(1)];
        await typeKeys(page, cdp, keys);
        const s = await status(page);
        const notice = page.locator("#notice");
        check(s.ended && (await notice.isVisible()) && (await notice.innerText()).includes("終了しました"),
              "after 1 and 1 the page shows 終了しました");
        await compareCanvas(page, keys, 1, "file-ended");
        const taken = s.taken;
        await page.keyboard.press("ArrowRight");
        await page.waitForTimeout(100);
        check((await status(page)).taken === taken, "after the end, keys go to the browser again");
        await page.screenshot({ path: join(out, "file-ended-window.png") });
        await context.close();
    }
}

// --- touch ---------------------------------------------------------------
// A finger alone, through CDP touch events in a context with a touch
// screen: drags and taps at logical points of the 640 x 430 screen, placed
// through the page's letterbox and scale as the browser shows it.
function times(text, n) {
    return Array.from({ length: n }, () => text);
}

// Waits until the page has seen `count` pointer events in all and the
// program has followed them and sleeps again.
async function settlePointer(page, count) {
    await page.waitForFunction(
        (n) => {
            const s = window.twocircles.status();
            return s.ended || (s.pointed >= n && s.waiting && s.pointer === 0 && s.queued === 0);
        },
        count, { timeout: 10000, polling: 10 });
}

async function touchChecks(browser, fileUrl) {
    const context = await browser.newContext({ viewport: { width: 1000, height: 700 }, hasTouch: true });
    const page = await context.newPage();
    const errors = [];
    page.on("pageerror", (e) => errors.push(String(e)));
    await page.goto(fileUrl);
    await settle(page, 0);
    const cdp = await context.newCDPSession(page);
    const box = await page.locator("#screen").boundingBox();
    const at = ([x, y]) => ({ x: box.x + (x * box.width) / 640, y: box.y + (y * box.height) / 430 });
    let pointed = (await status(page)).pointed;
    const touch = async (type, points) => {
        await cdp.send("Input.dispatchTouchEvent", { type, touchPoints: points.map(at) });
        pointed += Math.max(points.length, 1);  // an event for each finger
        await settlePointer(page, pointed);
    };
    // Press at the first point, move through the others, hold, release.
    const drag = async (...points) => {
        await touch("touchStart", [points[0]]);
        for (const p of points.slice(1)) await touch("touchMove", [p]);
        await touch("touchEnd", []);
    };
    const tap = async (p) => {
        await touch("touchStart", [p]);
        await touch("touchEnd", []);
    };
    const text = (keys) => keys.map((k) => ({ text: k }));
    const scale = (await status(page)).width / 640;

    // The same gestures as the desktop window's test, and the keys they
    // stand for.
    await drag([492, 143], [500, 170], [515, 200], [520, 220]);
    let keys = times("→", 8);
    await compareCanvas(page, text(keys), scale, "touch-p-dragged");
    const frames = (await status(page)).frames;
    await tap([520, 220]);
    await tap([10, 420]);
    check((await status(page)).frames === frames, "touch: taps on P′ and on nothing draw nothing");
    await drag([400, 100], [400, 80], [400, 40]);
    await drag([400, 220], [450, 220], [520, 225], [630, 230]);
    keys = [...keys, ...times("8", 6), ...times("6", 20)];
    await compareCanvas(page, text(keys), scale, "touch-circle-dragged");
    // A pinch on the screen: its second finger ends the gesture, and
    // (touch-action: none) the page does not zoom, as it would from the
    // black bars around the screen.
    await touch("touchStart", [[330, 250], [380, 250]]);
    for (let i = 1; i <= 5; ++i) await touch("touchMove", [[330 - 20 * i, 250], [380 + 20 * i, 250]]);
    await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
    await settlePointer(page, pointed += 2);
    await tap([460, 40]);
    await tap([370, 40]);
    keys = [...keys, "5", "3"];
    await compareCanvas(page, text(keys), scale, "touch-pinch-and-taps");
    const view = await page.evaluate(() => [window.visualViewport.scale, window.scrollX, window.scrollY]);
    check(view[0] === 1 && view[1] === 0 && view[2] === 0, "touch: the page neither zoomed nor scrolled",
          JSON.stringify(view));
    // Headless Chromium makes no context menu of a held touch: ask the
    // screen for one directly.
    check(await page.evaluate(() => !document.getElementById("screen").dispatchEvent(
              new MouseEvent("contextmenu", { bubbles: true, cancelable: true }))),
          "touch: the screen refuses the context menu of a long press");
    await tap([200, 40]);
    await compareCanvas(page, text([...keys, "1"]), scale, "touch-quit-prompt");
    await tap([240, 376]);
    await compareCanvas(page, [], scale, "touch-start-over");
    // The mouse's cursor: a hand over P′, the arrow elsewhere.
    const cursorAt = async (p) => {
        const { x, y } = at(p);
        await page.mouse.move(x, y);
        await settlePointer(page, ++pointed);
        return (await status(page)).cursor;
    };
    const cursors = [await cursorAt([492, 143]), await cursorAt([10, 420])];
    check(cursors[0] === "pointer" && cursors[1] === "", "mouse: the hand over P′, the arrow elsewhere",
          JSON.stringify(cursors));
    // A drag with the left button: Q′ from 30 to 60 degrees round circle B
    // (6 × ↓); the right button drags nothing.
    const mouseDrag = async (button, ...points) => {
        await cursorAt(points[0]);
        await page.mouse.down({ button });
        await settlePointer(page, ++pointed);
        for (const p of points.slice(1)) await cursorAt(p);
        await page.mouse.up({ button });
        await settlePointer(page, ++pointed);
    };
    await mouseDrag("left", [504, 280], [480, 300], [460, 324]);
    await compareCanvas(page, text(times("↓", 6)), scale, "mouse-q-dragged");
    const before = (await status(page)).frames;
    await mouseDrag("right", [492, 143], [520, 220]);
    check((await status(page)).frames === before, "mouse: the right button drags nothing");
    await tap([200, 40]);
    await tap([150, 376]);
    const s = await status(page);
    check(s.ended && s.taken === 0, "touch: 終了＝１ then Ｙ＝１ end the program, with no key pressed",
          JSON.stringify(s));
    check(errors.length === 0, "touch: no errors on the console", errors.join("; "));
    await context.close();
}

// --- the budgets ----------------------------------------------------------
function median(values) {
    const v = [...values].sort((a, b) => a - b);
    return v[Math.floor(v.length / 2)];
}

async function measure(browser, fileUrl, httpUrl) {
    const bytes = readFileSync(pagePath);
    const gzipped = gzipSync(bytes, { level: 9 }).length;
    check(gzipped <= kMaxGzipBytes, `the page is ${gzipped} bytes gzipped (budget ${kMaxGzipBytes})`,
          `${bytes.length} bytes as it is`);

    // A window of 1280 x 860 gets scale 2; 640 x 430 scale 1, 2560 x 1720
    // scale 4 (as 1440 x 900 at devicePixelRatio 2 does, about).
    for (const [name, url, scale] of [["file://", fileUrl, 2], ["http", httpUrl, 2],
                                      ["file://", fileUrl, 1], ["file://", fileUrl, 4]]) {
        const times = [];
        const context = await browser.newContext({ viewport: { width: 640 * scale, height: 430 * scale } });
        for (let i = 0; i < 7; ++i) {
            const page = await context.newPage();
            await page.goto(url);
            await page.waitForFunction(() => performance.getEntriesByName("twocircles-first-frame").length > 0,
                                       null, { timeout: 10000 });
            times.push(await page.evaluate(() => performance.getEntriesByName("twocircles-first-frame")[0].startTime));
            await page.close();
        }
        const m = median(times);
        check(m <= kFirstFrameLimitMs,
              `${name}: first frame ${m.toFixed(1)} ms after navigation (median of 7, scale ${scale}; budget ${kFirstFrameBudgetMs})`,
              `${times.map((t) => t.toFixed(1)).join(" ")}${m > kFirstFrameBudgetMs ? "; OVER BUDGET" : ""}`);
        await context.close();
    }
    console.log(`(load average while measuring: ${loadavg().map((l) => l.toFixed(1)).join(" ")} on ${cpus().length} cores)`);

    // Idle: main-thread task time over 10 s of a page waiting for keys.
    const context = await browser.newContext({ viewport: { width: 1280, height: 860 } });
    const page = await context.newPage();
    await page.goto(httpUrl);
    await settle(page, 0);
    const cdp = await context.newCDPSession(page);
    await cdp.send("Performance.enable");
    const sample = async () => {
        const { metrics } = await cdp.send("Performance.getMetrics");
        const get = (n) => metrics.find((x) => x.name === n).value;
        return { t: get("Timestamp"), task: get("TaskDuration"), script: get("ScriptDuration") };
    };
    await page.waitForTimeout(1000);
    const a = await sample();
    await page.waitForTimeout(10000);
    const b = await sample();
    const cpu = (100 * (b.task - a.task)) / (b.t - a.t);
    const script = (100 * (b.script - a.script)) / (b.t - a.t);
    check(cpu <= kIdleCpuLimit,
          `idle main-thread CPU ${cpu.toFixed(3)} % over ${(b.t - a.t).toFixed(1)} s (budget ${kIdleCpuBudget} %)`,
          `script ${script.toFixed(3)} %${cpu > kIdleCpuBudget ? "; OVER BUDGET" : ""}`);
    await context.close();
}

// --- main -----------------------------------------------------------------
const { server, url: httpUrl } = await startServer(dirname(pagePath));
const fileUrl = pathToFileURL(pagePath).href;
let browser;
try {
    browser = await chromium.launch({ executablePath, headless: true,
                                      args: ["--disable-gpu", "--no-first-run",
                                             "--disable-background-networking",
                                             "--disable-component-update", "--disable-sync"] });
    console.log(`Chromium ${browser.version()} at ${executablePath}; pictures in ${out}`);
    if (!options.measureOnly) {
        await pictureChecks(browser, fileUrl, httpUrl);
        await touchChecks(browser, fileUrl);
    }
    await measure(browser, fileUrl, httpUrl);
} catch (e) {
    check(false, "the test ran to its end", String(e && e.stack || e));
} finally {
    if (browser) await browser.close();
    server.kill();
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
