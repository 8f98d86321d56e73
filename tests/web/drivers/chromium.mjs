// SPDX-License-Identifier: MIT
// Chromium through playwright-core and the DevTools protocol: a headless
// browser, a context per window size with a touch screen, touches sent one
// step at a time as CDP touch events.

import { chromium } from "playwright-core";

export async function launch(executablePath) {
    const browser = await chromium.launch({ executablePath, headless: true,
                                            args: ["--disable-gpu", "--no-first-run",
                                                   "--disable-background-networking",
                                                   "--disable-component-update", "--disable-sync"] });
    return {
        version: `Chromium ${browser.version()}`,
        touch: true,
        async open({ width, height, ratio, mobile }) {
            const context = await browser.newContext({ viewport: { width, height }, deviceScaleFactor: ratio,
                                                       isMobile: mobile, hasTouch: true });
            const page = await context.newPage();
            const cdp = await context.newCDPSession(page);
            const kTouch = { down: "touchStart", move: "touchMove", up: "touchEnd" };
            return {
                goto: (url) => page.goto(url),
                evaluate: (fn, arg) => page.evaluate(fn, arg),
                screenshot: () => page.screenshot(),
                key: (key) => page.keyboard.press(key),
                async mouse(kind, x, y) {
                    if (kind === "move") await page.mouse.move(x, y);
                    else if (kind === "down") await page.mouse.down();
                    else await page.mouse.up();
                },
                touch: (kind, x, y) => cdp.send("Input.dispatchTouchEvent",
                                                { type: kTouch[kind], touchPoints: kind === "up" ? [] : [{ x, y }] }),
                close: () => context.close(),
            };
        },
        close: () => browser.close(),
    };
}
