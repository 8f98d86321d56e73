// SPDX-License-Identifier: MIT
// End-to-end test of the web page in Debian's Chromium (playwright-core,
// never a downloaded browser): loads twocircles.html from file:// and from
// a local server, types keys and touches the screen, and compares the
// canvas, as the screen shows it, pixel for pixel with twocircles-snapshot's
// picture of the same keys at the page's scale, on desktop screens at
// several pixel densities and on phones and tablets in either orientation.
// Then measures the page's budgets: size, the first frame against a minimal
// page's, idle CPU.
//
//   node tests/web/e2e.mjs --page build-web/twocircles.html \
//       --snapshot build/app/snapshot/twocircles-snapshot [--out DIR] [--measure-only]
//
// Prints one line per check and "N passed, N failed" at the end; exits 1
// when any check failed, 77 when it cannot run here (no chromium).

import { execFileSync } from "node:child_process";
import { copyFileSync, existsSync, mkdtempSync, mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { cpus, loadavg, tmpdir } from "node:os";
import { basename, dirname, join, resolve } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
import { gzipSync } from "node:zlib";
import { chromium } from "playwright-core";
import { firstPaint, median } from "./first_paint.mjs";
import { findOnPath, requireTools, startServer } from "./machine.mjs";
import { tally } from "./tally.mjs";
import { kPaperScale } from "../../app/web/page/save_print.mjs";
import { differingPixels, expectedArrangement, expectedScale, snapshotPicture } from "./pictures.mjs";
import { kFitCanvas } from "./baseline_fit.mjs";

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

// Budgets; the timing ones also with a margin that a busy machine stays
// under, so that only a real regression fails the test.
const kMaxGzipBytes = 160 * 1024;  // with the share view's QR encoder (docs/web-page.md)
const kFirstFrameGoal = 1.3, kFirstFrameLimit = 3.0;  // times the minimal page's
const kIdleCpuBudget = 0.2, kIdleCpuLimit = 1.0;  // per cent of one core

const executablePath = findOnPath("chromium");
if (!executablePath) {
    console.log("e2e: chromium is not installed (apt-get install chromium); skipped");
    process.exit(77);
}
requireTools("e2e", { convert: "imagemagick", identify: "imagemagick", compare: "imagemagick",
                      pdfinfo: "poppler-utils", pdftoppm: "poppler-utils", python3: "python3" });

const results = tally();
const check = results.check;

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
    return snapshotPicture(options.snapshot, keys.map((k) => k.text).join(""), scale,
                           join(out, `${name}-snapshot.png`), font);
}

// Where the page shows its picture, in device pixels of the window, and
// how its canvas is sized: the picture sits at the canvas's top left, the
// canvas a whole number of CSS pixels (less than one beyond the picture).
async function placeOf(page) {
    return page.evaluate(() => {
        const canvas = document.getElementById("screen");
        const box = canvas.getBoundingClientRect();
        const ratio = window.devicePixelRatio;
        const s = window.twocircles.status();
        return { x: box.left * ratio, y: box.top * ratio, cssWidth: box.width, cssHeight: box.height,
                 ratio, store: [canvas.width, canvas.height], picture: [s.width, s.height] };
    });
}

// The picture as the screen shows it: it must be shown pixel for pixel,
// at its own size, on whole device pixels.
async function compareScreen(page, keys, scale, name) {
    const shot = join(out, `${name}-window.png`);
    await page.screenshot({ path: shot });
    const p = await placeOf(page);
    const whole = (v) => Math.abs(v - Math.round(v)) < 0.01;
    const sized = (css, store, picture) => Math.abs(css * p.ratio - store) <= 0.5 + 1e-6 && store >= picture &&
                                           store - picture < p.ratio + 1;
    if (!check(whole(p.x) && whole(p.y) && sized(p.cssWidth, p.store[0], p.picture[0]) &&
               sized(p.cssHeight, p.store[1], p.picture[1]),
               `${name}: the canvas is shown at its own size on whole device pixels`, JSON.stringify(p))) {
        return false;
    }
    const cropped = join(out, `${name}-page.png`);
    execFileSync("convert", [shot, "-crop", `${p.picture[0]}x${p.picture[1]}+${Math.round(p.x)}+${Math.round(p.y)}`,
                             "+repage", cropped]);
    const reference = snapshotPng(keys, scale, name);
    const wrong = differingPixels(cropped, reference, join(out, `${name}-diff.png`));
    return check(wrong === 0, `${name}: the screen equals twocircles-snapshot at scale ${scale}`,
                 wrong === 0 ? "" : wrong < 0 ? "sizes differ" : `${wrong} pixels differ`);
}

// The canvas's own pixels, whatever is shown over it.
async function compareCanvas(page, keys, scale, name) {
    const dataUrl = await page.evaluate(() => document.getElementById("screen").toDataURL());
    const p = await placeOf(page);
    const file = join(out, `${name}-canvas.png`);
    writeFileSync(file, Buffer.from(dataUrl.split(",")[1], "base64"));
    execFileSync("convert", [file, "-crop", `${p.picture[0]}x${p.picture[1]}+0+0`, "+repage", file]);
    const wrong = differingPixels(file, snapshotPng(keys, scale, name), join(out, `${name}-diff.png`));
    return check(wrong === 0, `${name}: the canvas equals twocircles-snapshot at scale ${scale}`,
                 wrong === 0 ? "" : wrong < 0 ? "sizes differ" : `${wrong} pixels differ`);
}

// --- the checks -----------------------------------------------------------
const R = press("ArrowRight", "→"), L = press("ArrowLeft", "←");
const U = press("ArrowUp", "↑"), D = press("ArrowDown", "↓");
const digit = (n) => press(`Digit${n}`, String(n));
const numpad = (n) => press(`Numpad${n}`, String(n));

async function openPage(browser, url, viewport, deviceScaleFactor = 1, mobile = false, more = {}) {
    const context = await browser.newContext({ viewport, deviceScaleFactor, isMobile: mobile, hasTouch: mobile,
                                               ...more });
    const page = await context.newPage();
    const errors = [];
    page.on("pageerror", (e) => errors.push(String(e)));
    page.on("console", (m) => { if (m.type() === "error") errors.push(m.text()); });
    await page.goto(url);
    await settle(page, 0);
    const cdp = await context.newCDPSession(page);
    return { context, page, cdp, errors };
}

// Waits for the page to have redrawn itself at the scale its window calls
// for now, and returns that scale.
async function settleScale(page) {
    await page.waitForFunction(() => {
        const s = window.twocircles.status();
        return s.waiting && s.queued === 0 && s.width === Math.round(640 * Math.max(1, s.scale));
    }, null, { timeout: 10000, polling: 10 });
    return Math.max(1, (await status(page)).scale);
}

// The whole picture inside what the screen shows, the page neither zoomed
// out nor wider than its window.
async function checkWhollyVisible(page, name) {
    const v = await page.evaluate(() => {
        const box = document.getElementById("screen").getBoundingClientRect();
        const s = window.twocircles.status();
        const view = window.visualViewport;
        const root = document.documentElement;
        return { left: box.left, top: box.top, right: box.left + s.width / window.devicePixelRatio,
                 bottom: box.top + s.height / window.devicePixelRatio,
                 viewWidth: view.width, viewHeight: view.height, zoom: view.scale,
                 scrollWidth: root.scrollWidth, clientWidth: root.clientWidth,
                 innerWidth: window.innerWidth, outerWidth: window.outerWidth };
    });
    const slack = 0.01;
    check(v.left >= -slack && v.top >= -slack && v.right <= v.viewWidth + slack && v.bottom <= v.viewHeight + slack &&
          Math.abs(v.zoom - 1) < 1e-6 && v.scrollWidth <= v.clientWidth && v.innerWidth <= v.viewWidth + slack,
          `${name}: the whole picture is inside the visual viewport, unzoomed, the page no wider than it`,
          JSON.stringify(v));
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
    // 3. Resizing redraws at the scale of the new size what a run at that
    //    scale shows: larger, whole and not, and smaller again.
    {
        const { context, page, cdp } = await openPage(browser, httpUrl, { width: 1920, height: 1290 });
        const keys = [R, digit(5), D, D, digit(8), digit(3)];
        // Reading the window's size forces the browser to lay the page
        // out: a key reads it no more, only a change of the window does.
        // (The page's status, which the test asks, reads it of its own.)
        await page.evaluate(() => {
            const own = Object.getOwnPropertyDescriptor(window, "visualViewport");
            const getter = own ? own.get : Object.getOwnPropertyDescriptor(Window.prototype, "visualViewport").get;
            let asked = false;
            window.viewportReads = 0;
            Object.defineProperty(window, "visualViewport", { configurable: true, get() {
                window.viewportReads += asked ? 0 : 1;
                return getter.call(window);
            } });
            const status = window.twocircles.status;
            window.twocircles.status = () => {
                asked = true;
                try {
                    return status();
                } finally {
                    asked = false;
                }
            };
        });
        await typeKeys(page, cdp, keys);
        const reads = await page.evaluate(() => window.viewportReads);
        check(reads === 0, "http-scale3: keys do not read the window's size", `${reads} reads`);
        // Scale 3 fills the window; the picture gives up a little for the bar.
        const first = await settleScale(page);
        check(first === expectedScale(1920, 1290, 1) && first < 3 && first >= 3 * 0.92,
              `http-scale3: the page draws at scale ${expectedScale(1920, 1290, 1)}`, String(first));
        await compareScreen(page, keys, first, "http-scale3");
        for (const [width, height, name] of [[2560, 1720, "http-resized-to-scale4"],
                                             [1000, 500, "http-resized-to-1000x500"],
                                             [701, 1199, "http-resized-to-701x1199"],
                                             [500, 300, "http-resized-below-scale1"]]) {
            await page.setViewportSize({ width, height });
            const scale = await settleScale(page);
            const expected = Math.max(1, expectedScale(width, height, 1));
            check(scale === expected, `${name}: the page draws at scale ${expected}`, String(scale));
            if (expected > 1) {
                await compareScreen(page, keys, scale, name);
            } else {
                // Too small for scale 1: drawn at 1, shrunk to fit, against
                // the edge away from the bar.
                await compareCanvas(page, keys, 1, name);
                const box = await page.locator("#screen").boundingBox();
                const a = expectedArrangement(width, height, 1);
                const shown = [a.picture.width, a.picture.height];
                const place = [a.side === "beside" ? 0 : Math.floor((width - shown[0]) / 2),
                               a.side === "below" ? 0 : Math.floor((height - shown[1]) / 2)];
                check(box.width === shown[0] && box.height === shown[1] && box.x === place[0] && box.y === place[1],
                      `${name}: the whole screen is shown, shrunk to ${shown[0]} x ${shown[1]} at ${place}`,
                      JSON.stringify(box));
            }
        }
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
                      press("Backspace", "\b"), press("KeyA", "a"), press("Shift+KeyA", "A"),
                      press("Slash", "/")];
        await typeKeys(page, cdp, keys);
        // Tab is the browser's, to move the focus: no key of the program.
        const taken = (await status(page)).taken;
        await page.keyboard.press("Tab");
        await page.waitForTimeout(100);
        check((await status(page)).taken === taken, "Tab gives the program no key");
        await compareScreen(page, keys, 1, "file-other-keys");
        // The page keeps only the keys by which the browser would scroll or
        // go back (and the program's own); the others, which the program
        // ignores, stay the browser's too.
        const prevented = await page.evaluate(() => window.prevented);
        check(JSON.stringify(prevented) ===
              JSON.stringify([false, true, true, false, false, true, false, false, false, false]),
              "the arrows, Space and Backspace do not scroll or go back; F1, Enter, Escape, letters and Tab stay the browser's",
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
    // 6. The screens of classrooms, at the pixel densities of their
    //    settings: drawn at the window's own scale, shown pixel for pixel.
    const keys = [R, D, digit(5), digit(3)];
    for (const [width, height] of kDesktopViewports) {
        for (const ratio of kDesktopRatios) {
            const name = `desktop-${width}x${height}-dpr${ratio}`;
            const { context, page, cdp, errors } = await openPage(browser, httpUrl, { width, height }, ratio);
            await typeKeys(page, cdp, keys);
            const scale = await settleScale(page);
            const expected = expectedScale(width, height, ratio);
            check(scale === expected, `${name}: the page draws at scale ${expected}`, String(scale));
            await compareScreen(page, keys, scale, name);
            await checkWhollyVisible(page, name);
            check(errors.length === 0, `${name}: no errors on the console`, errors.join("; "));
            await context.close();
        }
    }
    // 7. Phones and tablets (mobile browsers, touch screens): the whole
    //    picture in either orientation, and after turning the tablet round
    //    and back.
    for (const { name, ratio, views } of kMobileViewports) {
        const { context, page, cdp, errors } = await openPage(browser, httpUrl, views[0], ratio, true);
        await typeKeys(page, cdp, keys);
        for (let i = 0; i < views.length; ++i) {
            const { width, height } = views[i];
            const step = `${name}-${width}x${height}${i ? `-turned${i}` : ""}`;
            if (i) {
                await page.setViewportSize(views[i]);
            }
            const scale = await settleScale(page);
            const expected = expectedScale(width, height, ratio);
            check(scale === expected, `${step}: the page draws at scale ${expected}`, String(scale));
            await checkWhollyVisible(page, step);
            await compareScreen(page, keys, scale, step);
        }
        check(errors.length === 0, `${name}: no errors on the console`, errors.join("; "));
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
    const context = await browser.newContext({ viewport: { width: 1000, height: 760 }, hasTouch: true });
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
    await compareScreen(page, text(keys), scale, "touch-p-dragged-screen");
    const frames = (await status(page)).frames;
    await tap([520, 220]);
    await tap([10, 420]);
    check((await status(page)).frames === frames, "touch: taps on P′ and on nothing draw nothing");
    await drag([400, 100], [400, 80], [400, 40]);
    await drag([400, 220], [450, 220], [520, 225], [630, 230]);
    keys = [...keys, ...times("8", 6), ...times("6", 20)];
    await compareCanvas(page, text(keys), scale, "touch-circle-dragged");
    await compareScreen(page, text(keys), scale, "touch-circle-dragged-screen");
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
    await compareScreen(page, text(keys), scale, "touch-pinch-and-taps-screen");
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
    await compareScreen(page, text([...keys, "1"]), scale, "touch-quit-prompt-screen");
    await tap([240, 376]);
    await compareCanvas(page, [], scale, "touch-start-over");
    await compareScreen(page, [], scale, "touch-start-over-screen");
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
    await compareScreen(page, text(times("↓", 6)), scale, "mouse-q-dragged-screen");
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

const kDesktopViewports = [[1366, 768], [1280, 800], [1920, 1080]];
const kDesktopRatios = [1, 1.25, 1.5, 2];
const kMobileViewports = [
    { name: "phone-390x844-dpr3", ratio: 3, views: [{ width: 390, height: 844 }] },
    { name: "phone-360x800-dpr3", ratio: 3, views: [{ width: 360, height: 800 }] },
    { name: "tablet-dpr2", ratio: 2,
      views: [{ width: 1024, height: 768 }, { width: 768, height: 1024 }, { width: 1024, height: 768 }] },
];

// --- as a learner --------------------------------------------------------
// A finger on a phone, a tablet and a laptop's touch screen: taps that slide
// or land a little off, the command bar's buttons against the keys, what a
// screen reader is given, Tab, saving and printing. The screen (a
// screenshot cropped to the picture, tap highlight and all) is compared
// right after each step.
const kLearnerViews = [
    { name: "learner-phone", width: 390, height: 844, ratio: 3, mobile: true },
    { name: "learner-tablet", width: 1024, height: 768, ratio: 2, mobile: true },
    { name: "learner-laptop", width: 1366, height: 768, ratio: 1, mobile: false },
];

async function learnerPage(browser, url, v) {
    const { context, page, cdp, errors } = await openPage(browser, url, { width: v.width, height: v.height },
                                                          v.ratio, v.mobile,
                                                          { hasTouch: true, acceptDownloads: true });
    const s = await status(page);
    const box = await page.locator("#screen").boundingBox();
    // CSS pixels to a unit, and a logical point in CSS pixels.
    const unit = s.width / v.ratio / 640;
    const at = ([x, y]) => ({ x: box.x + x * unit, y: box.y + y * unit });
    let pointed = s.pointed;
    const touch = async (type, points) => {
        await cdp.send("Input.dispatchTouchEvent", { type, touchPoints: points });
        pointed += 1;
        await settlePointer(page, pointed);
    };
    // A finger pressed at `from` (CSS pixels), slid through `through`, lifted.
    const slide = async (from, ...through) => {
        await touch("touchStart", [from]);
        for (const p of through) await touch("touchMove", [p]);
        await touch("touchEnd", []);
    };
    return { context, page, cdp, errors, unit, at, slide, scale: Math.max(1, s.scale) };
}

// The text of every node of the accessibility tree, as CDP gives it.
async function accessibleTexts(cdp) {
    const { nodes } = await cdp.send("Accessibility.getFullAXTree");
    return nodes.filter((n) => !n.ignored).flatMap((n) => [n.name, n.description, n.value]
        .filter((p) => p && typeof p.value === "string").map((p) => p.value)).join("\n");
}

// The buttons the bar shows now, by label, with their boxes in CSS pixels.
async function barButtons(page) {
    return page.evaluate(() => Object.fromEntries(
        Array.from(document.querySelectorAll("#bar button")).filter((b) => !b.hidden && b.offsetParent)
            .map((b) => { const r = b.getBoundingClientRect(); return [b.textContent, [r.left, r.top, r.width, r.height]]; })));
}

async function learnerChecks(browser, url, v) {
    const l = await learnerPage(browser, url, v);
    const { page, cdp, at, slide, scale } = l;
    const keys = [];
    const screenIs = (name) => compareScreen(page, keys.map((k) => ({ text: k })), scale, `${v.name}-${name}`);
    const lines = ["２つの円が交わり、その交点Ａ，Ｂを通る直線があります。",
                   "矢印キーと、テンキーの２，４，６，８のキーで図形が動きます。",
                   "（終了＝１、最初へ＝９、助言＝３、補助線＝５）"];
    const question = "線分ＰＱと線分Ｐ’Ｑ’について言えそうなことは何でしょう。";
    const prompt = "終了しますか。（Ｙ＝１，はじめに＝９）";
    let texts = await accessibleTexts(cdp);
    check(lines.every((line) => texts.includes(line)) && texts.includes("２つの円と直線") &&
          !texts.includes(question) && /補助線は表示していません/.test(texts),
          `${v.name}: the accessibility tree holds the picture's name, its description and the instruction lines`);

    // 助言＝３ (its cells x 344-408, y 32-48) tapped with a finger that slides
    // 8 CSS pixels; 補助線＝５ (x 424-504) tapped 10 CSS pixels below its middle.
    const hint = at([376, 40]);
    await slide(hint, { x: hint.x + 8, y: hint.y });
    keys.push("3");
    await screenIs("slid-tap");
    texts = await accessibleTexts(cdp);
    check(texts.includes(question), `${v.name}: after 3 the accessibility tree holds the question`);
    const lines5 = at([464, 40]);
    await slide({ x: lines5.x, y: lines5.y + 10 });
    keys.push("5");
    await screenIs("tap-below");
    check(/補助線（線分ＰＱ，Ｐ’Ｑ’，ＡＢ）を表示しています/.test(await accessibleTexts(cdp)),
          `${v.name}: the description says the segments are drawn`);
    // A tap on P′ does nothing; a drag takes it round circle B to 0 degrees.
    await slide(at([492, 143]));
    await screenIs("tap-on-p");
    await slide(at([492, 143]), at([500, 170]), at([515, 200]), at([520, 220]));
    keys.push(...times("→", 8));
    await screenIs("p-dragged");

    // The command bar: a band of 48 CSS pixels or more is free at each of
    // these sizes; every button at least 44 x 44, each one's picture its key's.
    let bar = await barButtons(page);
    const labels = Object.keys(bar);
    check(["補助線", "助言", "最初へ", "終了", "保存"].every((b) => labels.includes(b)) &&
          Object.values(bar).every(([, , w, h]) => w >= 44 && h >= 44),
          `${v.name}: the bar shows its buttons, each at least 44 x 44 CSS px`, JSON.stringify(bar));
    await page.screenshot({ path: join(out, `${v.name}-bar.png`) });
    const tapButton = async (label) => {
        const [x, y, w, h] = (await barButtons(page))[label] || [0, 0, 0, 0];
        await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x: x + w / 2, y: y + h / 2 }] });
        await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
    };
    const press = async (label, key) => {
        const taken = (await status(page)).taken;
        await tapButton(label);
        await settle(page, taken + 1);
        if (key === "9") keys.length = 0;
        else keys.push(key);
        await screenIs(`button-${key}-${label}`);
    };
    await press("補助線", "5");
    await press("助言", "3");
    await press("最初へ", "9");
    await press("終了", "1");
    check(!Object.keys(await barButtons(page)).includes("終了") && (await accessibleTexts(cdp)).includes(prompt),
          `${v.name}: at the prompt the bar answers, and the accessibility tree holds the prompt`);
    await press("はじめに", "9");
    await press("助言", "3");

    // Saved: the picture as shown, named by the time.
    const [download] = await Promise.all([page.waitForEvent("download", { timeout: 10000 }), tapButton("保存")]);
    const saved = join(out, `${v.name}-saved.png`);
    await download.saveAs(saved);
    const wrong = differingPixels(saved, snapshotPng(keys.map((k) => ({ text: k })), scale, `${v.name}-saved`),
                                  join(out, `${v.name}-saved-diff.png`));
    check(/^twocircles-\d{8}-\d{6}\.png$/.test(download.suggestedFilename()) && wrong === 0,
          `${v.name}: 保存 saves twocircles-snapshot's picture at scale ${scale}`,
          `${download.suggestedFilename()}, ${wrong} pixels differ`);

    // From the picture, Tab goes to the buttons and shows where it is; keys
    // still reach the program from there.
    await page.focus("#screen");
    const focus = [];
    for (let i = 0; i < 3; ++i) {
        await page.keyboard.press("Tab");
        focus.push(await page.evaluate(() => {
            const e = document.activeElement;
            return [e.tagName, e.textContent.slice(0, 8), getComputedStyle(e).outlineStyle];
        }));
    }
    check(focus.map(([tag, text]) => tag + " " + text).join(", ") === "BUTTON 補助線, BUTTON 助言, BUTTON 最初へ" &&
          focus.every(([, , outline]) => outline !== "none"),
          `${v.name}: Tab moves between the bar's buttons, with a focus ring`, JSON.stringify(focus));
    await typeKeys(page, cdp, [R]);
    keys.push("→");
    await screenIs("key-on-a-button");

    // The end, and a way back from it.
    await press("終了", "1");
    await tapButton("Ｙ");
    await page.waitForFunction(() => window.twocircles.status().ended, null, { timeout: 10000 });
    const restart = await page.evaluate(() => {
        const b = document.getElementById("restart");
        const r = b.getBoundingClientRect();
        return { shown: !b.hidden && r.width >= 44 && r.height >= 44, focused: document.activeElement === b };
    });
    check(restart.shown && restart.focused, `${v.name}: the ended notice has a button to start again`,
          JSON.stringify(restart));
    await Promise.all([page.waitForNavigation(), page.click("#restart")]);
    await settle(page, 0);
    const fresh = await status(page);
    check(!fresh.ended && fresh.taken === 0, `${v.name}: it starts afresh`, JSON.stringify(fresh));
    check(l.errors.length === 0, `${v.name}: no errors on the console`, l.errors.join("; "));
    await l.context.close();
}

// Older engines, as Chromium can play them: media queries with only
// addListener (Safari before 14), no DecompressionStream (before 16.4), no
// Pointer Events (before 13), and a set-up that throws. Each says what it
// lacks and still works where it can.
async function olderEngineChecks(browser, url) {
    const start = async (name, script) => {
        const context = await browser.newContext({ viewport: { width: 1024, height: 768 } });
        await context.addInitScript(script);
        const page = await context.newPage();
        const errors = [];
        page.on("pageerror", (e) => errors.push(String(e)));
        await page.goto(url);
        return { context, page, errors, cdp: await context.newCDPSession(page) };
    };
    const notice = (page) => page.evaluate(() => ({
        shown: !document.getElementById("notice").hidden,
        title: document.getElementById("notice-title").textContent,
        detail: document.getElementById("notice-detail").textContent,
        restart: !document.getElementById("restart").hidden,
        note: document.getElementById("note").hidden ? "" : document.getElementById("note").textContent }));

    let o = await start("addListener", () => {
        for (const name of ["addEventListener", "removeEventListener"]) {
            Object.defineProperty(MediaQueryList.prototype, name, { value: undefined, configurable: true });
        }
    });
    await settle(o.page, 0);
    await typeKeys(o.page, o.cdp, [R]);
    let n = await notice(o.page);
    check(!n.shown && (await status(o.page)).taken === 1 && o.errors.length === 0,
          "older engines: with only addListener the page starts and takes keys",
          JSON.stringify({ n, errors: o.errors }));
    await o.context.close();

    // The module inflated by the page's own inflater (Safari before 16.4),
    // its base64 read through atob.
    o = await start("no DecompressionStream", () => {
        delete window.DecompressionStream;
        delete Uint8Array.fromBase64;
    });
    await settle(o.page, 0);
    await typeKeys(o.page, o.cdp, [digit(3)]);
    n = await notice(o.page);
    check(!n.shown && (await status(o.page)).taken === 1 && o.errors.length === 0,
          "older engines: without DecompressionStream the page inflates its module itself, starts and takes keys",
          JSON.stringify({ n, errors: o.errors }));
    await o.context.close();

    o = await start("no pointer events", () => { delete window.PointerEvent; });
    await settle(o.page, 0);
    await typeKeys(o.page, o.cdp, [digit(3)]);
    n = await notice(o.page);
    check(!n.shown && /新しいブラウザー/.test(n.note) && (await status(o.page)).taken === 1,
          "older engines: without Pointer Events the page says touch needs a newer browser, and keys work",
          JSON.stringify(n));
    await o.context.close();

    o = await start("no WebAssembly", () => { delete window.WebAssembly; });
    await o.page.waitForFunction(() => !document.getElementById("notice").hidden, null, { timeout: 10000 });
    await o.page.waitForTimeout(300);
    n = await notice(o.page);
    check(n.title === "動きませんでした" && /WebAssembly に対応していません/.test(n.detail) && !n.restart,
          "older engines: without WebAssembly the notice says so in the page's words, with no restart to fail again",
          JSON.stringify(n));
    await o.context.close();

    o = await start("full screen refused", () => {
        Element.prototype.requestFullscreen = function () {
            setTimeout(() => document.dispatchEvent(new Event("fullscreenerror")), 0);
            return Promise.reject(new TypeError("refused"));
        };
    });
    await settle(o.page, 0);
    await o.page.waitForFunction(() => !document.getElementById("bar").hidden, null, { timeout: 10000 });
    await o.page.evaluate(() => Array.from(document.querySelectorAll("#bar button")).find((b) => b.textContent === "全画面").click());
    await o.page.waitForTimeout(300);
    n = await notice(o.page);
    check(n.note === "全画面にできませんでした。" && o.errors.length === 0,
          "a refused full screen is said", JSON.stringify({ n, errors: o.errors }));
    await o.context.close();

    o = await start("a set-up that throws", () => {
        HTMLCanvasElement.prototype.getContext = () => { throw new Error("no 2d context here"); };
    });
    await o.page.waitForFunction(() => !document.getElementById("notice").hidden, null, { timeout: 10000 });
    n = await notice(o.page);
    check(n.title === "動きませんでした" && n.detail === "no 2d context here" && n.restart,
          "older engines: an error while the page starts shows the notice with its reason",
          JSON.stringify(n));
    await o.context.close();
}

// Ctrl+S on the page saves the picture as 保存 does; a window of nearly the
// picture's shape has no band for the bar, and shows none.
// --- the bar and the reader, as a pupil meets them ----------------------------
// What the bar shows: each visible button or text, its box (CSS px), the
// lines its label takes, and whether the label fits inside it.
async function barShown(page) {
    return page.evaluate(() => {
        const bar = document.getElementById("bar");
        if (bar.hidden) return [];
        return Array.from(bar.children).filter((e) => !e.hidden).map((e) => {
            const r = e.getBoundingClientRect();
            const range = document.createRange();
            range.selectNodeContents(e);
            const lines = new Set(Array.from(range.getClientRects()).map((q) => Math.round(q.top))).size;
            return { label: e.textContent, tag: e.tagName, box: [r.left, r.top, r.width, r.height], lines,
                     fits: e.scrollWidth <= e.clientWidth && e.scrollHeight <= e.clientHeight };
        });
    });
}

// A double tap on 終了, the second tap 120 or 300 ms after the first, where
// one once pressed 保存 or 全画面: the prompt asks, and nothing else happens.
async function doubleTapChecks(browser, url) {
    for (const [width, height, ratio, mobile] of [[844, 390, 3, true], [1920, 1200, 1, false],
                                                  [768, 1024, 2, true], [360, 640, 2, true]]) {
        for (const gap of [120, 300]) {
            const name = `double tap on 終了 at ${width} x ${height} @${ratio}, ${gap} ms apart`;
            const { context, page, cdp } = await openPage(browser, url, { width, height }, ratio, mobile,
                                                          { hasTouch: true, acceptDownloads: true });
            await page.waitForFunction(() => !document.getElementById("bar").hidden, null, { timeout: 10000 });
            const downloads = [];
            page.on("download", (d) => downloads.push(d.suggestedFilename()));
            const quit = (await barShown(page)).find((b) => b.label === "終了");
            const point = { x: quit.box[0] + quit.box[2] / 2, y: quit.box[1] + quit.box[3] / 2 };
            for (let i = 0; i < 2; ++i) {
                if (i) await page.waitForTimeout(gap);
                await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [point] });
                await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
            }
            await page.waitForTimeout(700);
            await settle(page, 1);
            const s = await status(page);
            const shown = (await barShown(page)).map((b) => b.label);
            const fullscreen = await page.evaluate(() => Boolean(document.fullscreenElement));
            check(s.taken === 1 && !s.ended && downloads.length === 0 && !fullscreen &&
                  shown.includes("Ｙ") && shown.includes("はじめに") && shown.includes("終了しますか。") &&
                  !shown.includes("終了"),
                  `${name}: the prompt asks, its question in the bar, and nothing else happened`,
                  JSON.stringify({ taken: s.taken, downloads, fullscreen, shown }));
            await context.close();
        }
    }
}

// From the keyboard: the focus follows the buttons as they swap, and the
// live region is told only the lines that came; after the end it is empty.
async function focusAndReaderChecks(browser, url) {
    const { context, page, cdp } = await openPage(browser, url, { width: 1366, height: 768 });
    await page.waitForFunction(() => !document.getElementById("bar").hidden, null, { timeout: 10000 });
    await page.evaluate(() => {
        window.spoken = [];
        new MutationObserver((records) => {
            for (const r of records) for (const n of r.addedNodes) window.spoken.push(n.textContent);
        }).observe(document.getElementById("reading"), { childList: true, subtree: true, characterData: true });
    });
    const heard = async () => page.evaluate(() => window.spoken.splice(0));
    const focused = () => page.evaluate(() => {
        const e = document.activeElement;
        return `${e.tagName} ${e.textContent}`.trim();
    });
    const question = "線分ＰＱと線分Ｐ’Ｑ’について言えそうなことは何でしょう。";
    const prompt = "終了しますか。（Ｙ＝１，はじめに＝９）";
    await typeKeys(page, cdp, [digit(3)]);
    let said = await heard();
    check(said.length === 1 && said[0] === question, "after 3 the live region is told the question alone",
          JSON.stringify(said));
    // Tab to 終了 and press it with Enter, then はじめに.
    await page.focus("#screen");
    for (let i = 0; i < 4; ++i) await page.keyboard.press("Tab");
    check(await focused() === "BUTTON 終了", "Tab reaches 終了", await focused());
    await page.keyboard.press("Enter");
    await settle(page, 2);
    await page.waitForFunction(() => !document.querySelector("#bar .question").hidden, null, { timeout: 5000 });
    said = await heard();
    check(await focused() === "BUTTON はじめに", "after 終了 from the keyboard the focus is on はじめに",
          await focused());
    check(said.length === 1 && said[0] === prompt, "after 1 the live region is told the prompt alone",
          JSON.stringify(said));
    await page.keyboard.press("Enter");
    await settle(page, 3);
    await page.waitForFunction(() => document.querySelector("#bar .question").hidden, null, { timeout: 5000 });
    check(await focused() === "BUTTON 終了", "after はじめに from the keyboard the focus is back on 終了",
          await focused());
    said = await heard();
    check(!said.includes(question) && !said.includes(prompt) && said.length <= 3,
          "after はじめに the live region is told the start's lines, no more", JSON.stringify(said));
    // A held Enter on 終了 presses it once.
    const taken = (await status(page)).taken;
    await cdp.send("Input.dispatchKeyEvent", { type: "keyDown", key: "Enter", code: "Enter", windowsVirtualKeyCode: 13, text: "\r" });
    for (let i = 0; i < 5; ++i) {
        await cdp.send("Input.dispatchKeyEvent", { type: "keyDown", key: "Enter", code: "Enter", windowsVirtualKeyCode: 13,
                                                   text: "\r", autoRepeat: true });
    }
    await cdp.send("Input.dispatchKeyEvent", { type: "keyUp", key: "Enter", code: "Enter", windowsVirtualKeyCode: 13 });
    await page.waitForTimeout(300);
    await settle(page, taken + 1);
    check((await status(page)).taken === taken + 1 && !(await status(page)).ended,
          "a held Enter on 終了 presses it once", JSON.stringify(await status(page)));
    await typeKeys(page, cdp, [digit(1)]);
    check((await status(page)).ended && await page.evaluate(() => document.getElementById("reading").textContent === ""),
          "after the end the live region holds nothing", await page.evaluate(() => document.getElementById("reading").textContent));
    await context.close();
}

// axe-core on the page at a laptop's and a phone's size: at the start, at
// the quit prompt (3 1) and after the end: no WCAG 2.2 A or AA violation,
// and the page's landmark and heading.
async function axeChecks(browser, url) {
    const axePath = join(dirname(fileURLToPath(import.meta.url)), "node_modules", "axe-core", "axe.min.js");
    const wcag = ["wcag2a", "wcag2aa", "wcag21a", "wcag21aa", "wcag22a", "wcag22aa"];
    for (const v of [{ name: "laptop", width: 1366, height: 768, ratio: 1, mobile: false },
                     { name: "phone", width: 390, height: 844, ratio: 3, mobile: true }]) {
        const { context, page, cdp } = await openPage(browser, url, { width: v.width, height: v.height }, v.ratio, v.mobile);
        await page.waitForFunction(() => !document.getElementById("bar").hidden, null, { timeout: 10000 });
        await page.addScriptTag({ path: axePath });
        for (const [when, keys] of [["at the start", []], ["after 3 1", [digit(3), digit(1)]], ["after the end", [digit(1)]]]) {
            await typeKeys(page, cdp, keys);
            const result = await page.evaluate(async (tags) => {
                const r = await window.axe.run(document, { runOnly: { type: "tag", values: [...tags, "best-practice"] } });
                return r.violations.map((x) => ({ id: x.id, tags: x.tags, nodes: x.nodes.length }));
            }, wcag);
            const failing = result.filter((x) => x.tags.some((t) => wcag.includes(t)));
            const mended = result.filter((x) => ["landmark-one-main", "page-has-heading-one", "region"].includes(x.id));
            check(failing.length === 0 && mended.length === 0,
                  `axe-core ${v.name} ${when}: no WCAG 2.2 A/AA violation, a main landmark, a heading, all inside landmarks`,
                  JSON.stringify(result));
        }
        await context.close();
    }
}

// Printed from a phone: drawn afresh at the paper's resolution, at least
// 200 dots an inch over the printed width (the picture as shown is about
// 66), on one page.
async function phonePrintChecks(browser, url) {
    const { context, page, cdp } = await openPage(browser, url, { width: 360, height: 640 }, 2, true);
    await typeKeys(page, cdp, [digit(3)]);
    for (const landscape of [true, false]) {
        const name = landscape ? "landscape" : "portrait";
        const pdf = join(out, `phone-print-${name}.pdf`);
        await page.pdf({ path: pdf, format: "A4", landscape });
        const pages = Number(/Pages:\s+(\d+)/.exec(execFileSync("pdfinfo", [pdf]).toString())[1]);
        const images = execFileSync("pdfimages", ["-list", pdf]).toString().trim().split("\n").slice(2)
            .map((line) => line.trim().split(/\s+/)).map((f) => ({ width: Number(f[3]), height: Number(f[4]), ppi: Number(f[12]) }));
        const picture = images.sort((a, b) => b.width - a.width)[0] || { ppi: 0 };
        check(pages === 1 && picture.ppi >= 290,
              `print from a 360 x 640 @2 phone, A4 ${name}: the picture at ${picture.ppi} dpi (at least 290), one page`,
              JSON.stringify({ pages, images }));
        // And it is the program's picture at that scale, in the paper's colours.
        if (landscape) {
            const print = await page.evaluate(() => {
                const c = document.getElementById("print");
                return { width: c.width, height: c.height, data: c.toDataURL() };
            });
            const file = join(out, "phone-print-canvas.png");
            writeFileSync(file, Buffer.from(print.data.split(",")[1], "base64"));
            const scale = kPaperScale;
            const snapshot = snapshotPng([{ text: "3" }], scale, "phone-print");
            const paper = join(out, "phone-print-snapshot-paper.png");
            // The paper's colours: black and white swapped, the bright ones as their dark twins.
            execFileSync("convert", [snapshot, "-fill", "#fffffe", "-opaque", "#000000", "-fill", "#000000", "-opaque", "#ffffff",
                                     "-fill", "#ffffff", "-opaque", "#fffffe", "-fill", "#0000aa", "-opaque", "#5555ff",
                                     "-fill", "#00aa00", "-opaque", "#55ff55", "-fill", "#00aaaa", "-opaque", "#55ffff",
                                     "-fill", "#aa0000", "-opaque", "#ff5555", "-fill", "#aa00aa", "-opaque", "#ff55ff",
                                     "-fill", "#aa5500", "-opaque", "#ffff55", "-fill", "#555555", "-opaque", "#aaaaaa", paper]);
            const wrong = differingPixels(file, paper, join(out, "phone-print-diff.png"));
            check(wrong === 0 && print.width === Math.round(640 * scale), `the print is twocircles-snapshot's picture at scale ${scale.toFixed(3)} in the paper's colours`,
                  `${print.width} x ${print.height}, ${wrong} pixels differ`);
        }
    }
    await context.close();
}

async function keyboardSaveAndNoBarChecks(browser, url) {
    const context = await browser.newContext({ viewport: { width: 800, height: 538 }, acceptDownloads: true });
    const page = await context.newPage();
    await page.goto(url);
    await settle(page, 0);
    const cdp = await context.newCDPSession(page);
    const s = await status(page);
    check(s.bar === null && (await barButtons(page)).保存 === undefined,
          "no bar where a band would take more than 8 % of the picture (800 x 538)", JSON.stringify(s));
    await typeKeys(page, cdp, [digit(5)]);
    const [download] = await Promise.all([page.waitForEvent("download", { timeout: 10000 }),
                                          page.keyboard.press("Control+s")]);
    const saved = join(out, "ctrl-s-saved.png");
    await download.saveAs(saved);
    const wrong = differingPixels(saved, snapshotPng([{ text: "5" }], Math.max(1, s.scale), "ctrl-s"),
                                  join(out, "ctrl-s-diff.png"));
    check(wrong === 0 && /^twocircles-\d{8}-\d{6}(-\d+)?\.png$/.test(download.suggestedFilename()),
          "Ctrl+S saves twocircles-snapshot's picture", `${download.suggestedFilename()}, ${wrong} pixels differ`);

    // Ctrl+S held for a while saves once; two saves in a second have names
    // of their own; Ctrl+Shift+S is the browser's.
    const names = [];
    page.on("download", (d) => names.push(d.suggestedFilename()));
    await page.evaluate(() => {
        window.prevented = [];
        addEventListener("keydown", (e) => { if (e.key === "s" || e.key === "S") window.prevented.push(e.defaultPrevented); });
    });
    const s_ = (modifiers, autoRepeat) => ({ type: "rawKeyDown", key: modifiers & 8 ? "S" : "s", code: "KeyS",
                                              windowsVirtualKeyCode: 83, modifiers, autoRepeat });
    await cdp.send("Input.dispatchKeyEvent", s_(2, false));
    for (let i = 0; i < 20; ++i) await cdp.send("Input.dispatchKeyEvent", s_(2, true));
    await cdp.send("Input.dispatchKeyEvent", { type: "keyUp", key: "s", code: "KeyS", windowsVirtualKeyCode: 83, modifiers: 2 });
    await page.waitForTimeout(1500);
    check(names.length === 1, "Ctrl+S held (20 repeats) saves once", JSON.stringify(names));
    names.length = 0;
    for (let i = 0; i < 2; ++i) {
        await cdp.send("Input.dispatchKeyEvent", s_(2, false));
        await cdp.send("Input.dispatchKeyEvent", { type: "keyUp", key: "s", code: "KeyS", windowsVirtualKeyCode: 83, modifiers: 2 });
    }
    await page.waitForTimeout(1500);
    check(names.length === 2 && names[0] !== names[1] && names.every((n) => /^twocircles-\d{8}-\d{6}(-2)?\.png$/.test(n)),
          "two saves in a second have names of their own", JSON.stringify(names));
    names.length = 0;
    await page.evaluate(() => { window.prevented.length = 0; });
    await cdp.send("Input.dispatchKeyEvent", s_(2 | 8, false));
    await cdp.send("Input.dispatchKeyEvent", { type: "keyUp", key: "S", code: "KeyS", windowsVirtualKeyCode: 83, modifiers: 10 });
    await page.waitForTimeout(800);
    const prevented = await page.evaluate(() => window.prevented);
    check(names.length === 0 && prevented.length === 1 && prevented[0] === false,
          "Ctrl+Shift+S is left to the browser", JSON.stringify({ names, prevented }));
    // An edge swipe neither scrolls the page nor takes it back.
    const overscroll = await page.evaluate(() => [document.documentElement, document.body].map((e) => {
        const c = getComputedStyle(e);
        return [c.overscrollBehaviorX, c.overscrollBehaviorY];
    }));
    check(overscroll.flat().every((v) => v === "none"), "html and body have overscroll-behavior: none",
          JSON.stringify(overscroll));
    await context.close();
}

// The page printed on A4 both ways: one page, white, the whole picture on
// it, at the picture's own shape, and ink only where the figure is.
async function printChecks(browser, url) {
    const { context, page, cdp } = await openPage(browser, url, { width: 1366, height: 768 });
    await typeKeys(page, cdp, [digit(3), digit(5)]);
    const keys = [{ text: "3" }, { text: "5" }];
    // The figure's ink in the snapshot: its box, as shares of the picture.
    const reference = snapshotPng(keys, 1, "print");
    const inkBox = (file, threshold, invert) => {
        const [w, h] = execFileSync("identify", ["-format", "%w %h", file]).toString().split(" ").map(Number);
        const raw = execFileSync("convert", [file, "-colorspace", "Gray", "-depth", "8", "gray:-"]);
        let left = w, top = h, right = -1, bottom = -1, ink = 0;
        for (let y = 0; y < h; ++y) {
            for (let x = 0; x < w; ++x) {
                const g = raw[y * w + x];
                if (invert ? g > threshold : g < threshold) {
                    ++ink;
                    left = Math.min(left, x); right = Math.max(right, x);
                    top = Math.min(top, y); bottom = Math.max(bottom, y);
                }
            }
        }
        return { w, h, left, top, right, bottom, ink, corners: [raw[0], raw[w - 1], raw[(h - 1) * w], raw[h * w - 1]] };
    };
    const want = inkBox(reference, 40, true);
    const wantShape = (want.right - want.left) / (want.bottom - want.top);
    for (const landscape of [false, true]) {
        const name = landscape ? "landscape" : "portrait";
        const pdf = join(out, `print-${name}.pdf`);
        await page.pdf({ path: pdf, format: "A4", landscape });
        const pages = Number(/Pages:\s+(\d+)/.exec(execFileSync("pdfinfo", [pdf]).toString())[1]);
        execFileSync("pdftoppm", ["-r", "60", "-png", "-singlefile", pdf, join(out, `print-${name}`)]);
        const got = inkBox(join(out, `print-${name}.png`), 215, false);
        const shape = (got.right - got.left) / (got.bottom - got.top);
        check(pages === 1 && got.corners.every((g) => g === 255) && got.ink < got.w * got.h * 0.1 &&
              got.left > 0 && got.top > 0 && got.right < got.w - 1 && got.bottom < got.h - 1 &&
              Math.abs(shape / wantShape - 1) < 0.03,
              `print, A4 ${name}: one white page, the whole picture on it`,
              JSON.stringify({ pages, ...got, shape, wantShape }));
    }
    await context.close();
}

// --- the 情報 view ------------------------------------------------------------
// Opened by the bar's button or the key i over a figure and closed by
// Escape or 閉じる: a proper dialog with the page's terms, the keys its own
// while open, and the picture, as the screen shows it, the same pixel for
// pixel before and after.
async function screenPicture(page, file) {
    await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
    await page.screenshot({ path: file });
    const p = await placeOf(page);
    execFileSync("convert", [file, "-crop", `${p.picture[0]}x${p.picture[1]}+${Math.round(p.x)}+${Math.round(p.y)}`,
                             "+repage", file]);
    return file;
}

const kTerms = {
    "the name and version": /２つの円と直線（twocircles）バージョン \d+\.\d+\.\d+/,
    "the MIT licence": readFileSync(new URL("../../LICENSE", import.meta.url), "utf8").trim(),
    "FreeType's credit": /Portions of this software are copyright © 20\d\d The FreeType Project \(www\.freetype\.org\)\. All rights reserved\./,
    "the IPA Font License Agreement v1.0": readFileSync(new URL("../../LICENSES/IPA.txt", import.meta.url), "utf8").trim(),
    "emscripten's notice": /Copyright \(c\) 2010-20\d\d The Emscripten Authors\s+Permission is hereby granted/,
    "musl's notice": /Copyright © 2005-20\d\d Rich Felker, et al\.\s+Permission is hereby granted/,
    "how to build with the original font": /fonts-ipafont-gothic[^]*bash scripts\/build-web\.sh --original-font/,
};

async function aboutChecks(browser, url) {
    for (const v of [{ name: "about-phone", width: 390, height: 844, ratio: 3, mobile: true, bar: true },
                     { name: "about-laptop", width: 1366, height: 768, ratio: 1, mobile: false, bar: true },
                     { name: "about-no-bar", width: 800, height: 538, ratio: 1, mobile: false, bar: false }]) {
        const { context, page, cdp, errors } = await openPage(browser, url, { width: v.width, height: v.height },
                                                              v.ratio, v.mobile);
        await typeKeys(page, cdp, [R, D, digit(5), digit(3)]);
        const before = await screenPicture(page, join(out, `${v.name}-before.png`));
        const state = () => page.evaluate(() => {
            const d = document.getElementById("about"), a = document.activeElement;
            return { open: d.open, modal: d.matches(":modal"), focus: a.id || a.tagName, inside: d.contains(a) };
        });
        // Opened from the bar's button, or where there is none by the key i.
        let opener;
        if (v.bar) {
            opener = "the bar's ⓘ 情報";
            await page.focus("#about-open");
            await page.keyboard.press("Enter");
        } else {
            opener = "the key i";
            check((await barButtons(page))["ⓘ 情報"] === undefined, `${v.name}: no bar, so no button`);
            await page.keyboard.press("KeyI");
        }
        let s = await state();
        check(s.open && s.modal && s.inside, `${v.name}: ${opener} opens the view as a modal dialog with the focus in it`,
              JSON.stringify(s));
        await page.screenshot({ path: join(out, `${v.name}-open.png`) });
        const { nodes } = await cdp.send("Accessibility.getFullAXTree");
        const dialog = nodes.find((n) => n.role && n.role.value === "dialog");
        check(dialog && dialog.name && dialog.name.value === "情報" &&
              dialog.properties.some((p) => p.name === "modal" && p.value.value === true),
              `${v.name}: a screen reader meets a modal dialog named 情報`, JSON.stringify(dialog && dialog.name));
        // (Lines as the text files have them, but a rendered line keeps no
        // trailing space, nor a run of blank lines more than one.)
        const lines = (t) => t.split("\n").map((line) => line.trimEnd()).join("\n").replace(/\n{3,}/g, "\n\n");
        const text = lines(await page.evaluate(() => document.getElementById("about").innerText));
        for (const [what, want] of Object.entries(kTerms)) {
            const found = typeof want === "string" ? text.includes(lines(want)) : want.test(text);
            check(found, `${v.name}: the view holds ${what}`);
        }
        // The keys are the view's: the program takes none, the page does
        // nothing with them (no save), and the text scrolls.
        const taken = (await status(page)).taken;
        for (const key of ["ArrowDown", "ArrowRight", "Digit5", "Digit9", "Numpad1", "Space", "KeyI", "Control+s",
                           "Control+c", "PageDown"]) {
            await page.keyboard.press(key);
        }
        await page.waitForTimeout(200);
        const after = await status(page);
        const shareShown = () => page.evaluate(() => !document.getElementById("share").hidden);
        check(after.taken === taken && after.queued === 0 && (await state()).open && !(await shareShown()),
              `${v.name}: while it is open the program gets no key, nor the share view (Ctrl+C)`, JSON.stringify(after));
        check(await page.evaluate(() => document.getElementById("about").scrollTop > 0),
              `${v.name}: the keys scroll the view's text`);
        // Escape closes it, the focus back where it was, the picture as it was.
        await page.keyboard.press("Escape");
        s = await state();
        check(!s.open && s.focus === (v.bar ? "about-open" : "BODY"), `${v.name}: Escape closes it, the focus back`,
              JSON.stringify(s));
        let wrong = differingPixels(before, await screenPicture(page, join(out, `${v.name}-closed.png`)),
                                    join(out, `${v.name}-closed-diff.png`));
        check(wrong === 0, `${v.name}: after it the screen is the picture as it was, pixel for pixel`,
              wrong ? `${wrong} pixels differ` : "");
        // Again, closed by 閉じる with a finger or the mouse; then keys reach
        // the program again.
        await page.keyboard.press("KeyI");
        await page.click("#about-close");
        s = await state();
        wrong = differingPixels(before, await screenPicture(page, join(out, `${v.name}-closed-again.png`)),
                                join(out, `${v.name}-closed-again-diff.png`));
        check(!s.open && wrong === 0, `${v.name}: 閉じる closes it too, the picture as it was`,
              JSON.stringify({ ...s, wrong }));
        // Over the share view, i does not open it.
        await page.keyboard.press("Control+c");
        await page.keyboard.press("KeyI");
        s = await state();
        check(await shareShown() && !s.open, `${v.name}: i over the share view opens nothing`, JSON.stringify(s));
        await page.keyboard.press("Escape");
        await typeKeys(page, cdp, [R]);
        check((await status(page)).taken === taken + 1, `${v.name}: after it the keys reach the program again`);
        check(errors.length === 0, `${v.name}: no errors on the console`, errors.join("; "));
        await context.close();
    }
}

// --- the budgets ----------------------------------------------------------

// The least a page can do for its first frame: one picture of the size the
// program draws at, put on a canvas laid out as the page lays out its own.
const kBaselinePage = `<!doctype html>
<html><head><meta charset="utf-8"><meta name="viewport" content="width=device-width, initial-scale=1">
<style>html, body { margin: 0; height: 100%; overflow: hidden; background: #000; }
canvas { position: fixed; }</style></head>
<body><canvas id="screen"></canvas><script>
${kFitCanvas}var pixels = new Uint8ClampedArray(width * height * 4);
for (var i = 0; i < pixels.length; i += 4) { pixels[i + 3] = 255; }
for (var x = 0; x < width; ++x) { pixels.fill(255, (width * (height >> 1) + x) * 4, (width * (height >> 1) + x) * 4 + 3); }
canvas.getContext("2d", { alpha: false }).putImageData(new ImageData(pixels, width, height), 0, 0);
</script></body></html>
`;

async function measure(browser, fileUrl, httpUrl, baselineUrl) {
    const bytes = readFileSync(pagePath);
    const gzipped = gzipSync(bytes, { level: 9 }).length;
    check(gzipped <= kMaxGzipBytes, `the page is ${gzipped} bytes gzipped (budget ${kMaxGzipBytes})`,
          `${bytes.length} bytes as it is`);

    // The first frame at every viewport of the picture checks, against the
    // minimal page in the same viewport, served alike, loads interleaved.
    const views = [];
    for (const [width, height] of kDesktopViewports) {
        for (const ratio of kDesktopRatios) views.push({ viewport: { width, height }, ratio, mobile: false });
    }
    for (const { ratio, views: v } of kMobileViewports) {
        for (const viewport of v.slice(0, 2)) views.push({ viewport, ratio, mobile: true });
    }
    const ratios = [];
    const measure = async (viewport, ratio, mobile) => {
        const page = [], baseline = [];
        for (let i = 0; i < 7; ++i) {
            page.push(await firstPaint(browser, httpUrl, viewport, ratio, mobile));
            baseline.push(await firstPaint(browser, baselineUrl, viewport, ratio, mobile));
        }
        return { page, baseline, m: median(page), b: median(baseline) };
    };
    for (const { viewport, ratio, mobile } of views) {
        let { page, baseline, m, b } = await measure(viewport, ratio, mobile);
        // A moment's load on a shared machine can put one viewport past the
        // limit: it is measured once more, and fails only past it again.
        if (m / b > kFirstFrameLimit) {
            console.log(`(${viewport.width}x${viewport.height} dpr ${ratio}: first frame ${(m / b).toFixed(2)}x ` +
                        `the minimal page's, past the limit: measured again)`);
            ({ page, baseline, m, b } = await measure(viewport, ratio, mobile));
        }
        const r = m / b;
        ratios.push(r);
        const range = (v) => `${Math.min(...v).toFixed(1)}-${Math.max(...v).toFixed(1)}`;
        check(r <= kFirstFrameLimit,
              `${viewport.width}x${viewport.height} dpr ${ratio}${mobile ? " mobile" : ""}: first frame ${m.toFixed(1)} ms ` +
              `against ${b.toFixed(1)} ms for the minimal page, ${r.toFixed(2)}x (goal ${kFirstFrameGoal}x)`,
              `medians of 7; page ${range(page)}, minimal ${range(baseline)} ms` +
              `${r > kFirstFrameGoal ? "; OVER THE GOAL" : ""}`);
    }
    console.log(`(first frame against the minimal page: median ${median(ratios).toFixed(2)}x, ` +
                `${Math.min(...ratios).toFixed(2)}-${Math.max(...ratios).toFixed(2)}x over ${ratios.length} viewports)`);
    // From disk, where the page must work too.
    {
        const page = [];
        for (let i = 0; i < 7; ++i) page.push(await firstPaint(browser, fileUrl, { width: 1366, height: 768 }, 1, false));
        console.log(`(file://, 1366x768: first frame ${median(page).toFixed(1)} ms, median of 7)`);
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
// The server serves the page and the minimal page side by side, and what
// the build writes beside the page for a site (its worker, manifest and
// icons: tests/web/site.mjs tests them), as a site would.
const served = join(out, "served");
mkdirSync(served, { recursive: true });
copyFileSync(pagePath, join(served, basename(pagePath)));
for (const name of ["sw.js", "twocircles.webmanifest", "twocircles-180.png", "twocircles-192.png", "twocircles-512.png"]) {
    const file = join(dirname(pagePath), name);
    if (existsSync(file)) copyFileSync(file, join(served, name));
}
// The budgets are measured on the page alone (served/alone/, where it
// registers no worker): with its site's files it registers the worker 3 s
// after its first frame, within the idle time measured. (Some 70 fresh
// contexts that each registered one left Chromium 156 stalling the next
// navigation for over 30 s.)
mkdirSync(join(served, "alone"), { recursive: true });
copyFileSync(pagePath, join(served, "alone", basename(pagePath)));
writeFileSync(join(served, "alone", "minimal.html"), kBaselinePage);
const { server, base } = await startServer(served);
const httpUrl = base + basename(pagePath);
const aloneUrl = `${base}alone/${basename(pagePath)}`;
const baselineUrl = new URL("minimal.html", aloneUrl).href;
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
        for (const v of kLearnerViews) await learnerChecks(browser, fileUrl, v);
        await printChecks(browser, fileUrl);
        await olderEngineChecks(browser, fileUrl);
        await keyboardSaveAndNoBarChecks(browser, fileUrl);
        await doubleTapChecks(browser, fileUrl);
        await focusAndReaderChecks(browser, fileUrl);
        await axeChecks(browser, fileUrl);
        await phonePrintChecks(browser, fileUrl);
        await aboutChecks(browser, fileUrl);
    }
    await measure(browser, fileUrl, aloneUrl, baselineUrl);
} catch (e) {
    check(false, "the test ran to its end", String(e && e.stack || e));
} finally {
    if (browser) await browser.close();
    server.kill();
}
console.log(`${results.passed} passed, ${results.failed} failed`);
process.exit(results.failed ? 1 : 0);
