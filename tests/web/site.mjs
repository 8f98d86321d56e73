// SPDX-License-Identifier: MIT
// The page as a site serves it (docs/ on a pages host, the page with its
// service worker, manifest and icons beside it), in Debian's Chromium: an
// app to install, with no installability errors; a reload offline that
// draws the start screen, also at an address of the site it never loaded;
// a rebuilt page that replaces the kept one on the next load. And the page
// alone, from a file or on a site without the rest: no worker, no manifest,
// and from a file not a word on the console (on such a site the browser
// notes the worker's missing script).
//
//   node tests/web/site.mjs --page build-web/twocircles.html \
//       --snapshot build/app/snapshot/twocircles-snapshot [--out DIR]
//
// Prints one line per check and "N passed, N failed"; exits 1 when any
// check failed, 77 when it cannot run here (no chromium).

import { execFileSync } from "node:child_process";
import { copyFileSync, existsSync, mkdirSync, mkdtempSync, readFileSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { pathToFileURL } from "node:url";
import { chromium } from "playwright-core";
import { findOnPath, requireTools, startServer } from "./machine.mjs";
import { tally } from "./tally.mjs";
import { differingPixels, snapshotPicture } from "./pictures.mjs";

const options = { page: "build-web/twocircles.html", snapshot: "", out: "" };
for (let i = 2; i < process.argv.length; ++i) {
    const a = process.argv[i];
    if (a === "--page") options.page = process.argv[++i];
    else if (a === "--snapshot") options.snapshot = process.argv[++i];
    else if (a === "--out") options.out = process.argv[++i];
    else {
        console.error(`site: unknown argument ${a}`);
        process.exit(2);
    }
}
const pagePath = resolve(options.page);
if (!existsSync(pagePath) || !existsSync(options.snapshot)) {
    console.error(`site: no page at ${pagePath} or no twocircles-snapshot at '${options.snapshot}'`);
    process.exit(2);
}
const executablePath = findOnPath("chromium");
if (!executablePath) {
    console.log("site: chromium is not installed (apt-get install chromium); skipped");
    process.exit(77);
}
requireTools("site", { convert: "imagemagick", compare: "imagemagick", python3: "python3" });
const out = options.out || mkdtempSync(join(tmpdir(), "twocircles-site-"));
mkdirSync(out, { recursive: true });
const font = process.env.TWOCIRCLES_FONT || "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";
// What the build writes beside the page for the site (scripts/keep-page.sh keeps the same).
const kSiteFiles = ["sw.js", "twocircles.webmanifest", "twocircles-180.png", "twocircles-192.png", "twocircles-512.png"];

const results = tally();
const check = results.check;

// The site: the page as twocircles.html and index.html, as docs/ has it.
const site = join(out, "site");
mkdirSync(site, { recursive: true });
copyFileSync(pagePath, join(site, "twocircles.html"));
copyFileSync(pagePath, join(site, "index.html"));
for (const name of kSiteFiles) copyFileSync(join(dirname(pagePath), name), join(site, name));
// A site that has the page alone.
const alone = join(out, "alone");
mkdirSync(alone, { recursive: true });
copyFileSync(pagePath, join(alone, "twocircles.html"));

async function settle(page) {
    await page.waitForFunction(() => {
        const s = window.twocircles && window.twocircles.status();
        return s && s.frames > 0 && s.waiting && s.queued === 0;
    }, null, { timeout: 20000, polling: 20 });
}

// Every message on the console and every error of the page.
function record(page) {
    const said = [];
    page.on("console", (m) => said.push(`${m.type()}: ${m.text()}`));
    page.on("pageerror", (e) => said.push(`error: ${e}`));
    return said;
}

// The canvas's picture against twocircles-snapshot's (the start screen, or
// that of a figure code) at the page's scale.
async function isPicture(page, name, figure) {
    const s = await page.evaluate(() => window.twocircles.status());
    const scale = s.width / 640;
    const file = join(out, `${name}-canvas.png`);
    const url = await page.evaluate(() => document.getElementById("screen").toDataURL());
    writeFileSync(file, Buffer.from(url.split(",")[1], "base64"));
    execFileSync("convert", [file, "-crop", `${s.width}x${s.height}+0+0`, "+repage", file]);
    const reference = join(out, `${name}-snapshot.png`);
    if (figure) {
        execFileSync(options.snapshot, ["--figure", figure, "--scale", String(scale), "--png", reference],
                     { env: { ...process.env, TWOCIRCLES_FONT: font } });
    } else {
        snapshotPicture(options.snapshot, "", scale, reference, font);
    }
    return differingPixels(file, reference, join(out, `${name}-diff.png`)) === 0;
}
const isStartScreen = (page, name) => isPicture(page, name, "");

const added = (page) => page.evaluate(() => ({
    manifest: Boolean(document.querySelector("link[rel=manifest]")),
    icon: Boolean(document.querySelector("link[rel=apple-touch-icon]")),
    controlled: Boolean(navigator.serviceWorker && navigator.serviceWorker.controller),
}));

const servers = [];
let browser;
try {
    const { server, base } = await startServer(site);
    servers.push(server);
    browser = await chromium.launch({ executablePath, headless: true,
                                      args: ["--disable-gpu", "--no-first-run", "--disable-background-networking",
                                             "--disable-component-update", "--disable-sync"] });
    console.log(`Chromium ${browser.version()}; pictures in ${out}`);

    // 1. Served: the worker takes the page, the manifest and the icon are
    //    named, and Chromium finds nothing against installing it.
    const context = await browser.newContext({ viewport: { width: 1024, height: 768 } });
    const page = await context.newPage();
    const said = record(page);
    await page.goto(base + "twocircles.html");
    await settle(page);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 20000 });
    let a = await added(page);
    check(a.manifest && a.icon && a.controlled, "served: the worker controls the page, manifest and home-screen icon named",
          JSON.stringify(a));
    const cdp = await context.newCDPSession(page);
    const manifest = await cdp.send("Page.getAppManifest");
    check(manifest.errors.length === 0 && /twocircles\.webmanifest$/.test(manifest.url),
          "served: the manifest parses without errors", JSON.stringify(manifest.errors));
    // A Playwright context is always off the record: "in-incognito" is the
    // context's, the rest would be the page's.
    let errors = [];
    for (let i = 0; i < 20; ++i) {
        ({ installabilityErrors: errors } = await cdp.send("Page.getInstallabilityErrors"));
        if (errors.every((e) => e.errorId === "in-incognito")) break;
        await page.waitForTimeout(250);
    }
    const others = errors.filter((e) => e.errorId !== "in-incognito");
    check(others.length === 0, "served: no installability errors but the context's in-incognito",
          JSON.stringify(errors.map((e) => e.errorId)));
    const icons = await page.evaluate(async () => {
        const m = await (await fetch("twocircles.webmanifest")).json();
        return Promise.all(m.icons.map((icon) => new Promise((done) => {
            const image = new Image();
            image.onload = () => done(`${icon.sizes}=${image.naturalWidth}x${image.naturalHeight}`);
            image.onerror = () => done(`${icon.sizes}=none`);
            image.src = icon.src;
        })));
    });
    check(icons.length >= 2 && icons.every((i) => { const [want, got] = i.split("="); return want === got; }),
          "served: the manifest's icons are there at the sizes it says", icons.join(", "));
    check(await isStartScreen(page, "served"), "served: the start screen");

    // 2. Offline: a reload draws the start screen; an address of the site
    //    never loaded gets the kept page.
    await context.setOffline(true);
    await page.reload();
    await settle(page);
    check(await isStartScreen(page, "offline-reload"), "offline: a reload draws the start screen");
    await page.goto(base);
    await settle(page);
    check(await isStartScreen(page, "offline-index"), "offline: the site's own address, never loaded, draws it too");
    // A figure's link, offline: its code is no part of the request.
    const code = execFileSync(options.snapshot, ["--keys", "→→↓↓5" + "6".repeat(12), "--print-figure"],
                              { env: { ...process.env, TWOCIRCLES_FONT: font } }).toString().trim();
    await page.goto(`${base}twocircles.html#${code}`);
    await settle(page);
    check(await isPicture(page, "offline-link", code), `offline: a figure's link #${code} opens its figure`);

    // 3. Rebuilt: the next load online takes the new page, which the
    //    worker keeps in place of the old.
    await context.setOffline(false);
    const rebuilt = readFileSync(pagePath, "utf8").replace("<title>", "<title>rebuilt ");
    writeFileSync(join(site, "twocircles.html"), rebuilt);
    await page.goto(base + "twocircles.html");
    await settle(page);
    const titleNow = await page.title();
    await context.setOffline(true);
    await page.reload();
    await settle(page);
    const titleOffline = await page.title();
    check(titleNow.startsWith("rebuilt ") && titleOffline.startsWith("rebuilt "),
          "rebuilt: the next load takes the new page, and offline the new one is kept",
          JSON.stringify({ titleNow, titleOffline }));
    check(said.length === 0, "served: nothing on the console", said.join("; "));
    await context.close();

    // 4. The page alone: from a file, and on a site that has no worker for
    //    it. Neither adds a manifest; neither says a thing.
    const { server: aloneServer, base: aloneBase } = await startServer(alone);
    servers.push(aloneServer);
    for (const [name, url] of [["file://", pathToFileURL(pagePath).href], ["a site with the page alone", aloneBase + "twocircles.html"]]) {
        const c = await browser.newContext({ viewport: { width: 1024, height: 768 } });
        const p = await c.newPage();
        const s = record(p);
        await p.goto(url);
        await settle(p);
        await p.waitForTimeout(4500);  // time for a worker to register (3 s after the first frame), were there one
        a = await added(p);
        const registered = await p.evaluate(() => navigator.serviceWorker
            ? navigator.serviceWorker.getRegistrations().then((r) => r.length, () => 0) : 0);
        const browserSaid = (line) => url.startsWith("http") && /^error: (A bad HTTP response code \(404\) was received when fetching the script|Failed to load resource: .*404)/.test(line);
        const pageSaid = s.filter((line) => !browserSaid(line));
        check(!a.manifest && !a.icon && registered === 0 && pageSaid.length === 0,
              `${name}: no worker, no manifest, nothing on the console${url.startsWith("http") ? " but the missing sw.js" : ""}`,
              JSON.stringify({ ...a, registered, said: s }));
        check(await isStartScreen(p, name.replace(/\W+/g, "-")), `${name}: the start screen`);
        await c.close();
    }
} catch (e) {
    check(false, "the test ran to its end", String(e && e.stack || e));
} finally {
    if (browser) await browser.close();
    for (const server of servers) server.kill();
}
console.log(`${results.passed} passed, ${results.failed} failed`);
process.exit(results.failed ? 1 : 0);
