// SPDX-License-Identifier: MIT
// The figure travels, in Debian's Chromium (playwright-core): a link
// twocircles.html#CODE opens at its figure in the first frame, the same
// picture as twocircles-snapshot --figure CODE; the address follows the
// figure, 9 and もう一度始める clean it, 元に戻す brings the lost figure
// back; a bad code is said in one line over the start screen; the share
// view's QR code, read from a screenshot by zbarimg, is the exact link, on
// a phone and on a 1920 x 1080 board; a figure dragged on a phone, shared,
// opens at a laptop's size as its snapshot; a saved picture carries its
// code (which the desktop's libpng reads) and opens on a fresh page, dropped
// or through 開く. Then the first frame with a 200-key link against the
// page's own first frame.
//
//   node tests/web/figure.mjs --page build-web/twocircles.html \
//       --snapshot build/app/snapshot/twocircles-snapshot [--out DIR] [--rounds N]
//
// Prints one line per check and "N passed, N failed"; exits 1 when any
// check failed, 77 when it cannot run here (no chromium or zbarimg).

import { execFileSync } from "node:child_process";
import { copyFileSync, existsSync, mkdtempSync, mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { pathToFileURL } from "node:url";
import { chromium } from "playwright-core";
import { firstPaint, median } from "./first_paint.mjs";
import { findOnPath, startServer } from "./machine.mjs";
import { tally } from "./tally.mjs";
import { differingPixels } from "./pictures.mjs";

const options = { page: "build-web/twocircles.html", snapshot: "", out: "", rounds: 7 };
for (let i = 2; i < process.argv.length; ++i) {
    const a = process.argv[i];
    if (a === "--page") options.page = process.argv[++i];
    else if (a === "--snapshot") options.snapshot = process.argv[++i];
    else if (a === "--out") options.out = process.argv[++i];
    else if (a === "--rounds") options.rounds = Number(process.argv[++i]);
    else {
        console.error(`figure: unknown argument ${a}`);
        process.exit(2);
    }
}
const pagePath = resolve(options.page);
if (!existsSync(pagePath) || !existsSync(options.snapshot)) {
    console.error("figure: give --page (scripts/build-web.sh) and --snapshot (the native build)");
    process.exit(2);
}
const executablePath = findOnPath("chromium");
if (!executablePath || !findOnPath("zbarimg")) {
    console.log("figure: chromium or zbarimg (zbar-tools) is not installed; skipped");
    process.exit(77);
}
const out = options.out || mkdtempSync(join(tmpdir(), "twocircles-figure-"));
mkdirSync(out, { recursive: true });
const font = process.env.TWOCIRCLES_FONT || "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";

const results = tally();
const check = results.check;

function snapshot(args) {
    return execFileSync(options.snapshot, args, { env: { ...process.env, TWOCIRCLES_FONT: font } }).toString();
}

// A lesson: runs of arrows and 2/4/6/8, now and then 5 or 3, from a seed.
function lessonKeys(count, seed) {
    let state = seed;
    const random = () => {
        state = (state * 1103515245 + 12345) % 2147483648;
        return state / 2147483648;
    };
    const moves = "→←↑↓2468";
    let keys = "";
    while (keys.length < count) {
        const key = random() < 0.06 ? "53"[Math.floor(random() * 2)] : moves[Math.floor(random() * moves.length)];
        keys += key.repeat(1 + Math.floor(random() * 8));
    }
    return [...keys].slice(0, count).join("");
}

// Whether the element comes to be shown (or hidden) within 5 s: 元に戻す
// changes after the key's frame is painted.
async function comesTo(page, selector, state) {
    try {
        await page.waitForSelector(selector, { state, timeout: 5000 });
        return true;
    } catch (e) {
        return false;
    }
}

async function status(page) {
    return page.evaluate(() => window.twocircles.status());
}

// Until the program has taken `taken` keys and sleeps with nothing queued.
async function settle(page, taken = 0) {
    await page.waitForFunction((n) => {
        const s = window.twocircles.status();
        return s.ended || (s.frames > 0 && s.waiting && s.queued === 0 && s.taken >= n);
    }, taken, { timeout: 15000, polling: 10 });
}

async function openPage(browser, url, viewport, ratio = 1, mobile = false) {
    const context = await browser.newContext({ viewport, deviceScaleFactor: ratio, isMobile: mobile,
                                               hasTouch: mobile, acceptDownloads: true });
    const page = await context.newPage();
    const errors = [];
    page.on("pageerror", (e) => errors.push(String(e)));
    await page.goto(url);
    await settle(page);
    return { context, page, errors };
}

// The picture the screen shows, against twocircles-snapshot of `args` (as
// --figure CODE) at the page's scale.
async function compareScreen(page, args, name) {
    const shot = join(out, `${name}-window.png`);
    await page.screenshot({ path: shot });
    const p = await page.evaluate(() => {
        const box = document.getElementById("screen").getBoundingClientRect();
        const s = window.twocircles.status();
        return { x: box.left * devicePixelRatio, y: box.top * devicePixelRatio, width: s.width,
                 height: s.height, scale: Math.max(1, s.scale) };
    });
    const cropped = join(out, `${name}-page.png`);
    execFileSync("convert", [shot, "-crop", `${p.width}x${p.height}+${Math.round(p.x)}+${Math.round(p.y)}`,
                             "+repage", cropped]);
    const reference = join(out, `${name}-snapshot.png`);
    snapshot([...args, "--scale", String(p.scale), "--png", reference]);
    const wrong = differingPixels(cropped, reference, join(out, `${name}-diff.png`));
    return check(wrong === 0, `${name}: the screen equals twocircles-snapshot ${args.join(" ")}`,
                 wrong === 0 ? "" : wrong < 0 ? "sizes differ" : `${wrong} pixels differ`);
}

async function press(page, keys) {
    let taken = (await status(page)).taken;
    for (const key of keys) {
        await page.keyboard.press(key);
        await settle(page, ++taken);
    }
}

// Presses `key`, and says how 元に戻す shows ("visible" or "hidden") in the
// frame that paints the key's picture and in the two after it: it changes
// only once the figure has stood still, in no frame of its own just after a
// key's (which kept the browser taking frames, and made a key soon after
// wait up to a frame for its paint).
async function undoAfterKey(page, key) {
    const taken = (await status(page)).taken;
    await page.evaluate(() => {
        window.undoFrames = [];
        const seen = () => {
            window.undoFrames.push(document.getElementById("undo").hidden ? "hidden" : "visible");
            if (window.undoFrames.length < 3) requestAnimationFrame(seen);
        };
        window.addEventListener("keydown", () => requestAnimationFrame(seen), { once: true });
    });
    await page.keyboard.press(key);
    await settle(page, taken + 1);
    await page.waitForFunction(() => window.undoFrames.length === 3, null, { timeout: 5000 });
    return (await page.evaluate(() => window.undoFrames)).join(", ");
}

// The address once it has caught up with the figure.
async function addressAfter(page) {
    await page.waitForTimeout(500);
    return page.evaluate(() => location.href);
}

// The QR code on the screen, read back by zbarimg; and the view's state.
async function readShare(page, name) {
    await page.click("#share-open");
    await page.waitForSelector("#share:not([hidden])");
    const shot = join(out, `${name}-share.png`);
    await page.screenshot({ path: shot });
    let read = "";
    try {
        read = execFileSync("zbarimg", ["--raw", "-q", shot]).toString().trim();
    } catch (e) {
        read = `(zbarimg: ${String(e.stderr || e.message).trim()})`;
    }
    const view = await page.evaluate(() => ({ link: document.getElementById("share-link").value,
                                              local: !document.getElementById("share-local").hidden,
                                              moduleSize: window.twocircles.status().share.moduleSize,
                                              modules: document.getElementById("share-qr").getAttribute("data-modules") }));
    return { read, shot, ...view };
}

// Drops the file on the page as a file dragged from the desktop would be.
async function dropFile(page, file) {
    const data = readFileSync(file).toString("base64");
    await page.evaluate((base64) => {
        const raw = atob(base64);
        const bytes = new Uint8Array(raw.length);
        for (let i = 0; i < raw.length; ++i) bytes[i] = raw.charCodeAt(i);
        const transfer = new DataTransfer();
        transfer.items.add(new File([bytes], "figure.png", { type: "image/png" }));
        document.getElementById("screen").dispatchEvent(new DragEvent("drop", { dataTransfer: transfer, bubbles: true }));
    }, data);
}

// Drags with a finger from one logical point to another, step by step.
async function touchDrag(page, cdp, from, to, steps = 12) {
    const place = await page.evaluate(() => {
        const canvas = document.getElementById("screen");
        const box = canvas.getBoundingClientRect();
        const s = window.twocircles.status();
        return { left: box.left, top: box.top, perUnit: box.width * s.width / (canvas.width * 640) };
    });
    const at = ([x, y]) => ({ x: place.left + x * place.perUnit, y: place.top + y * place.perUnit });
    await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [at(from)] });
    for (let i = 1; i <= steps; ++i) {
        const point = [from[0] + (to[0] - from[0]) * i / steps, from[1] + (to[1] - from[1]) * i / steps];
        await cdp.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: [at(point)] });
        await page.waitForTimeout(30);
    }
    await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
    await page.waitForTimeout(300);
    await page.waitForFunction(() => window.twocircles.status().waiting, null, { timeout: 10000 });
}

async function linkChecks(browser, httpUrl, fileUrl, lesson) {
    // A 200-key lesson's link: the figure in the very first frame.
    const code = snapshot(["--keys", lesson, "--print-figure"]).trim();
    const link = `${httpUrl}#${code}`;
    check(link.length < 200, `a 200-key lesson's link is ${link.length} characters`, `code ${code.length}: ${code}`);
    const { context, page, errors } = await openPage(browser, link, { width: 1366, height: 768 });
    const s = await status(page);
    check(s.frames === 1 && s.taken === 0, "the link's figure comes in the first frame, before any key",
          `frames ${s.frames}, taken ${s.taken}`);
    await compareScreen(page, ["--figure", code], "link-200");
    check((await addressAfter(page)) === link, "the address keeps the link's code");

    // The address follows; 9 cleans it; 元に戻す brings the figure back, exactly.
    await press(page, ["ArrowRight", "Digit5"]);
    const moved = snapshot(["--figure", code, "--keys", "→5", "--print-figure"]).trim();
    check((await addressAfter(page)) === `${httpUrl}#${moved}`, "the address follows the figure", moved);
    check(await comesTo(page, "#undo", "hidden"), "no 元に戻す before a start-over");
    const after9 = await undoAfterKey(page, "Digit9");
    check(after9 === "hidden, hidden, hidden", "元に戻す waits for the figure to stand still after 9", after9);
    check(await comesTo(page, "#undo", "visible"), "元に戻す after 9");
    check((await addressAfter(page)) === httpUrl, "9 gives a clean address");
    await page.click("#undo");
    await settle(page, (await status(page)).taken);
    await page.waitForFunction(() => window.twocircles.status().figure !== "1", null, { timeout: 10000 });
    await compareScreen(page, ["--figure", moved], "undo-9");
    // Gone, and the focus with it: Enter and Space go to the program again.
    const gone = await comesTo(page, "#undo", "hidden");
    const focused = await page.evaluate(() => document.activeElement && document.activeElement.id);
    check(gone && focused !== "undo", "元に戻す goes once pressed, unfocused", `focus on ${focused}`);
    check((await addressAfter(page)) === `${httpUrl}#${moved}`, "元に戻す brings the address back too");
    // At the quit prompt: はじめに, then Ctrl+Z.
    await press(page, ["Digit1", "Digit9"]);
    await page.keyboard.press("Control+z");
    await page.waitForFunction((c) => window.twocircles.status().figure === c, moved, { timeout: 10000 });
    await settle(page, (await status(page)).taken);
    await compareScreen(page, ["--figure", moved], "undo-prompt");
    // Until the next key only.
    await press(page, ["Digit9"]);
    check(await comesTo(page, "#undo", "visible"), "元に戻す after 9 again");
    const afterKey = await undoAfterKey(page, "ArrowLeft");
    check(afterKey === "visible, visible, visible" && await comesTo(page, "#undo", "hidden"),
          "元に戻す goes with the next key, once the figure stands still", afterKey);
    // The end, もう一度始める: a clean start, and the figure can come back.
    await press(page, ["Digit1", "Digit1"]);
    await page.click("#restart");
    await page.waitForLoadState("load");
    await settle(page);
    check((await page.evaluate(() => location.href)) === httpUrl, "もう一度始める starts at a clean address");
    check(await comesTo(page, "#undo", "visible"), "元に戻す after もう一度始める");
    await page.click("#undo");
    await page.waitForFunction(() => window.twocircles.status().figure === "1L", null, { timeout: 10000 });
    await settle(page, (await status(page)).taken);
    await compareScreen(page, ["--keys", "←"], "undo-end");
    check(errors.length === 0, "no script errors", errors.join("; "));
    await context.close();

    // Bad codes: one line, the start screen, a clean address.
    for (const bad of ["2R5", "1R5Q", "1R0", "1R999999"]) {
        const opened = await openPage(browser, `${httpUrl}#${bad}`, { width: 1366, height: 768 });
        const line = await opened.page.evaluate(() => {
            const note = document.getElementById("note");
            return note.hidden ? "" : note.textContent;
        });
        check(line.startsWith("図形コードを読めませんでした") && !line.includes("\n"),
              `#${bad}: the page says it cannot read the code`, line);
        await opened.page.evaluate(() => { document.getElementById("note").hidden = true; });
        await compareScreen(opened.page, [], `bad-${bad}`);
        check((await addressAfter(opened.page)) === httpUrl, `#${bad}: the address is cleaned`);
        await opened.context.close();
    }

    // From file://, the link opens the figure too, and the view says it is
    // for this computer only.
    const local = await openPage(browser, `${fileUrl}#${code}`, { width: 1366, height: 768 });
    await compareScreen(local.page, ["--figure", code], "file-link");
    const view = await readShare(local.page, "file");
    check(view.local && view.read === `${fileUrl}#${code}`,
          "file://: the share view says the link opens only here; its QR code is the link", view.read);
    await local.context.close();
    return code;
}

async function shareChecks(browser, httpUrl, code) {
    // The board: 1920 x 1080. The QR code read back from the screen, its
    // module size, the copy button.
    const board = await openPage(browser, `${httpUrl}#${code}`, { width: 1920, height: 1080 });
    await board.context.grantPermissions(["clipboard-read", "clipboard-write"], { origin: new URL(httpUrl).origin });
    const view = await readShare(board.page, "board");
    check(view.read === `${httpUrl}#${code}` && !view.local,
          `1920x1080: the QR code reads back as the link (${view.modules} modules of ${view.moduleSize} px)`,
          view.read);
    check(view.moduleSize >= 12, "1920x1080: a module is 12 px or more, for the back of a classroom",
          `${view.moduleSize} px`);
    await board.page.click("#share-copy");
    const copied = await board.page.evaluate(() => navigator.clipboard.readText());
    check(copied === view.link, "コピー puts the link on the clipboard", copied);
    await board.page.keyboard.press("Escape");
    check(await board.page.isHidden("#share"), "Escape closes the share view");
    await board.context.close();

    // A phone: drags of P′ and of circle B, shared, opened at a laptop's size.
    const phone = await openPage(browser, httpUrl, { width: 390, height: 844 }, 3, true);
    const cdp = await phone.context.newCDPSession(phone.page);
    await touchDrag(phone.page, cdp, [492, 143], [530, 240]);
    await touchDrag(phone.page, cdp, [420, 260], [380, 260]);
    const phoneView = await readShare(phone.page, "phone");
    const dragged = phoneView.link.slice(phoneView.link.indexOf("#") + 1);
    check(phoneView.read === phoneView.link && /^1R\d*(W|E)\d*$/.test(dragged),
          `phone: the QR code reads back as the link of the dragged figure (${phoneView.modules} modules of ` +
          `${phoneView.moduleSize} px)`, `${phoneView.read}, code ${dragged}`);
    await phone.context.close();
    for (const [width, height, ratio] of [[1366, 768, 1], [1280, 800, 1.25]]) {
        const laptop = await openPage(browser, phoneView.link, { width, height }, ratio);
        await compareScreen(laptop.page, ["--figure", dragged], `phone-to-${width}x${height}`);
        await laptop.context.close();
    }
}

async function pictureChecks(browser, httpUrl) {
    // Ctrl+S: the picture carries the code; the desktop reads it.
    const code = snapshot(["--keys", "→→→↓↓4485", "--print-figure"]).trim();
    const { context, page } = await openPage(browser, `${httpUrl}#${code}`, { width: 1366, height: 768 });
    const [download] = await Promise.all([page.waitForEvent("download"), page.keyboard.press("Control+s")]);
    const saved = join(out, "saved.png");
    await download.saveAs(saved);
    check(snapshot(["--figure-of", saved, "--print-figure"]).trim() === code,
          "the page's saved picture carries the code, which the desktop reads", code);
    await context.close();

    // Dropped on a fresh page, at another size: its figure.
    const fresh = await openPage(browser, httpUrl, { width: 1024, height: 768 }, 2);
    await dropFile(fresh.page, saved);
    await fresh.page.waitForFunction((c) => window.twocircles.status().figure === c, code, { timeout: 10000 });
    await settle(fresh.page, 0);
    await compareScreen(fresh.page, ["--figure", code], "dropped");
    // 開く with the desktop's own picture; then pictures that give no figure:
    // a line, and the figure stays.
    const desktop = join(out, "desktop.png");
    snapshot(["--keys", "8↑↑3", "--png", desktop]);
    await fresh.page.setInputFiles("#open-file", desktop);
    await fresh.page.waitForFunction(() => window.twocircles.status().figure === "1GU2H", null, { timeout: 10000 });
    await settle(fresh.page, 0);
    await compareScreen(fresh.page, ["--keys", "8↑↑3"], "opened");
    writeFileSync(join(out, "text.png"), "not a picture");
    execFileSync("convert", [desktop, "-strip", join(out, "stripped.png")]);
    for (const [file, words] of [["text.png", "PNG の画像ではありません"], ["stripped.png", "図形コードがありません"]]) {
        await fresh.page.setInputFiles("#open-file", join(out, file));
        await fresh.page.waitForFunction(() => !document.getElementById("note").hidden, null, { timeout: 10000 });
        const line = await fresh.page.textContent("#note");
        check(line.includes(words), `開く ${file}: one line says why`, line);
        await compareScreen(fresh.page, ["--keys", "8↑↑3"], `kept-${file}`);
        await fresh.page.evaluate(() => { document.getElementById("note").hidden = true; });
    }
    // And 元に戻す brings back the figure the picture replaced.
    await fresh.page.click("#undo");
    await fresh.page.waitForFunction((c) => window.twocircles.status().figure === c, code, { timeout: 10000 });
    await settle(fresh.page, 0);
    await compareScreen(fresh.page, ["--figure", code], "undo-open");
    await fresh.context.close();
}

async function timing(browser, httpUrl, code) {
    for (const [viewport, throttle] of [[{ width: 1366, height: 768 }, 1], [{ width: 1920, height: 1080 }, 1],
                                        [{ width: 1366, height: 768 }, 4], [{ width: 1366, height: 768 }, 6]]) {
        const plain = [], linked = [];
        for (let i = 0; i < options.rounds; ++i) {
            plain.push(await firstPaint(browser, httpUrl, viewport, 1, false, throttle));
            linked.push(await firstPaint(browser, `${httpUrl}#${code}`, viewport, 1, false, throttle));
        }
        const r = median(linked) / median(plain);
        const range = (v) => `${Math.min(...v).toFixed(1)}-${Math.max(...v).toFixed(1)}`;
        check(r <= 2, `${viewport.width}x${viewport.height} CPU x${throttle}: first frame with a 200-key link ` +
                      `${median(linked).toFixed(1)} ms against ${median(plain).toFixed(1)} ms plain, ${r.toFixed(2)}x ` +
                      "(goal 1.3x)", `medians of ${options.rounds}; link ${range(linked)}, plain ${range(plain)} ms` +
                      `${r > 1.3 ? "; OVER THE GOAL" : ""}`);
    }
}

const served = join(out, "site");
mkdirSync(served, { recursive: true });
copyFileSync(pagePath, join(served, "twocircles.html"));
const server = await startServer(served);
const httpUrl = `${server.base}twocircles.html`;
const fileUrl = pathToFileURL(join(served, "twocircles.html")).href;
const browser = await chromium.launch({ executablePath, args: ["--no-sandbox"] });
console.log(`pictures in ${out}`);
try {
    const code = await linkChecks(browser, httpUrl, fileUrl, lessonKeys(200, 27));
    await shareChecks(browser, httpUrl, code);
    await pictureChecks(browser, httpUrl);
    if (options.rounds > 0) await timing(browser, httpUrl, code);
} finally {
    await browser.close();
    server.server.kill();
}
console.log(`${results.passed} passed, ${results.failed} failed`);
process.exit(results.failed ? 1 : 0);
