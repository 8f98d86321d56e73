// SPDX-License-Identifier: MIT
// What the web page's tests take from the machine they run on: programs
// found on PATH, and a local web server for a folder.

import { spawn } from "node:child_process";
import { existsSync } from "node:fs";
import { delimiter, join } from "node:path";

// The full path of a program on PATH, or null.
export function findOnPath(name) {
    for (const dir of (process.env.PATH || "").split(delimiter)) {
        const candidate = join(dir, name);
        if (dir && existsSync(candidate)) return candidate;
    }
    return null;
}

// python3 -m http.server on a free port of the loopback, serving
// `directory` (it sends WebAssembly's MIME type); `base` ends in a slash.
export async function startServer(directory) {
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
    return { server, base: `http://127.0.0.1:${port}/` };
}
