// SPDX-License-Identifier: MIT
// WebKitGTK through WebKitWebDriver, plain W3C WebDriver over HTTP, driving
// the MiniBrowser of Debian's libwebkit2gtk. A MiniBrowser with
// --automation --full-screen has no toolbar, so its window is its viewport
// and the window's size is the viewport's. The density is GDK_SCALE, which
// a driver's browsers inherit: one driver per density. WebKitWebDriver
// delivers touch actions as mouse events (an X server has no touch
// screen), so this engine is driven by the mouse alone.

import { spawn } from "node:child_process";
import { createServer } from "node:net";

const kKeys = { ArrowLeft: "\uE012", ArrowUp: "\uE013", ArrowRight: "\uE014", ArrowDown: "\uE015", Tab: "\uE004",
                Enter: "\uE007" };

async function freePort() {
    return new Promise((resolvePort, reject) => {
        const server = createServer();
        server.on("error", reject);
        server.listen(0, "127.0.0.1", () => {
            const { port } = server.address();
            server.close(() => resolvePort(port));
        });
    });
}

async function request(base, method, path, body) {
    const response = await fetch(base + path, { method, headers: { "content-type": "application/json" },
                                                body: body === undefined ? undefined : JSON.stringify(body),
                                                signal: AbortSignal.timeout(60000) }).catch((e) => {
        throw new Error(`WebDriver ${method} ${path}: ${e.name === "TimeoutError" ? "no answer within 60 s" : e}`);
    });
    const answer = await response.json();
    if (!response.ok) {
        const v = answer.value || {};
        throw new Error(`WebDriver ${method} ${path}: ${v.error} ${v.message}`);
    }
    return answer.value;
}

// A WebKitWebDriver whose browsers have `ratio` device pixels a CSS pixel.
async function startDriver(driverPath, ratio) {
    const port = await freePort();
    const env = { ...process.env, GDK_SCALE: String(ratio) };
    // As root (in CI, in a container) bubblewrap may not get the namespaces
    // of the web process's sandbox, as Chromium's sandbox is off as root.
    if (process.getuid && process.getuid() === 0) env.WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS = "1";
    const child = spawn(driverPath, [`--port=${port}`, "--host=127.0.0.1"], { env, stdio: ["ignore", "ignore", "pipe"] });
    let log = "";
    child.stderr.on("data", (chunk) => { log = (log + chunk).slice(-4000); });
    const base = `http://127.0.0.1:${port}`;
    for (let wait = 0; ; wait += 50) {
        if (child.exitCode !== null) throw new Error(`WebKitWebDriver exited with ${child.exitCode}: ${log}`);
        try {
            const status = await request(base, "GET", "/status");
            if (status.ready) break;
        } catch (e) {
            if (wait > 10000) throw new Error(`WebKitWebDriver did not answer within 10 s: ${log}`);
        }
        await new Promise((r) => setTimeout(r, 50));
    }
    return { base, stop: () => child.kill() };
}

export async function launch(driverPath, miniBrowser) {
    const drivers = new Map();
    let version = "";
    return {
        get version() { return `WebKitGTK ${version} (MiniBrowser)`; },
        touch: false,
        async open({ width, height, ratio }) {
            if (!drivers.has(ratio)) drivers.set(ratio, await startDriver(driverPath, ratio));
            const { base } = drivers.get(ratio);
            const session = await request(base, "POST", "/session", { capabilities: { alwaysMatch: {
                "webkitgtk:browserOptions": { binary: miniBrowser, args: ["--automation", "--full-screen"] } } } });
            version = session.capabilities.browserVersion;
            const at = `/session/${session.sessionId}`;
            const call = (method, path, body) => request(base, method, at + path, body);
            await call("POST", "/window/rect", { width, height });
            const act = (source) => call("POST", "/actions", { actions: [source] });
            const mouse = (actions) => act({ type: "pointer", id: "mouse", parameters: { pointerType: "mouse" }, actions });
            return {
                goto: (url) => call("POST", "/url", { url }),
                evaluate: (fn, arg) => call("POST", "/execute/sync",
                                            { script: `return (${fn}).apply(null, arguments);`, args: [arg] }),
                screenshot: async () => Buffer.from(await call("GET", "/screenshot"), "base64"),
                key: (key) => act({ type: "key", id: "keyboard",
                                    actions: [{ type: "keyDown", value: kKeys[key] || key },
                                              { type: "keyUp", value: kKeys[key] || key }] }),
                mouse(kind, x, y) {
                    if (kind === "move") return mouse([{ type: "pointerMove", duration: 0, origin: "viewport", x, y }]);
                    return mouse([{ type: kind === "down" ? "pointerDown" : "pointerUp", button: 0 }]);
                },
                close: () => call("DELETE", ""),
            };
        },
        async close() {
            for (const { stop } of drivers.values()) stop();
        },
    };
}
