// SPDX-License-Identifier: MIT
// Firefox through puppeteer-core over WebDriver BiDi, which Firefox speaks
// itself (no geckodriver): Debian's binary with a fresh profile, a browser
// context per window size, the viewport and its density set through BiDi.
// Touch actions arrive in the page as touch pointer events.

import puppeteer from "puppeteer-core";

export async function launch(executablePath) {
    const browser = await puppeteer.launch({ browser: "firefox", executablePath, headless: false,
                                             protocolTimeout: 60000 });
    return {
        version: `Firefox ${(await browser.version()).replace(/^firefox\//, "")}`,
        touch: true,
        async open({ width, height, ratio, mobile }) {
            const context = await browser.createBrowserContext();
            const page = await context.newPage();
            await page.setViewport({ width, height, deviceScaleFactor: ratio, isMobile: mobile, hasTouch: true });
            return {
                goto: (url) => page.goto(url),
                evaluate: (fn, arg) => page.evaluate(fn, arg),
                screenshot: async () => Buffer.from(await page.screenshot()),
                key: (key) => page.keyboard.press(key),
                async mouse(kind, x, y) {
                    if (kind === "move") await page.mouse.move(x, y);
                    else if (kind === "down") await page.mouse.down();
                    else await page.mouse.up();
                },
                async touch(kind, x, y) {
                    if (kind === "down") await page.touchscreen.touchStart(x, y);
                    else if (kind === "move") await page.touchscreen.touchMove(x, y);
                    else await page.touchscreen.touchEnd();
                },
                close: () => context.close(),
            };
        },
        close: () => browser.close(),
    };
}
