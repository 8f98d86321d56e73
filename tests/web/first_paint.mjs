// SPDX-License-Identifier: MIT
// The first frame as the web page's tests measure it: navigation to the
// first contentful paint (the first frame on the canvas) in a fresh
// context, and medians.

export function median(values) {
    const v = [...values].sort((a, b) => a - b);
    return v[Math.floor(v.length / 2)];
}

// Nothing runs in the page until well after the paint: a script evaluated
// while the page starts (as waiting for a function does) takes the main
// thread for 15-20 ms and would delay the frame it measures. `throttle`
// slows the main thread down (CDP CPU throttling) when above 1.
export async function firstPaint(browser, url, viewport, ratio = 1, mobile = false, throttle = 1) {
    const context = await browser.newContext({ viewport, deviceScaleFactor: ratio, isMobile: mobile, hasTouch: mobile });
    const page = await context.newPage();
    if (throttle > 1) {
        const cdp = await context.newCDPSession(page);
        await cdp.send("Emulation.setCPUThrottlingRate", { rate: throttle });
    }
    await page.goto(url);
    let t = null;
    for (let wait = 0; t === null && wait < 60; ++wait) {
        await new Promise((resolveWait) => setTimeout(resolveWait, 300));
        t = await page.evaluate(() => {
            const paint = performance.getEntriesByName("first-contentful-paint")[0];
            return paint ? paint.startTime : null;
        });
    }
    await context.close();
    if (t === null) throw new Error(`${url}: no first contentful paint within 18 s`);
    return t;
}
