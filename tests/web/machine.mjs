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

// Ends the process with one line naming the Debian package of each
// program in `tools` ({ program: package }) that is not on PATH.
export function requireTools(who, tools) {
    const missing = Object.keys(tools).filter((program) => !findOnPath(program));
    if (missing.length === 0) return;
    const packages = [...new Set(missing.map((program) => tools[program]))];
    console.error(`${who}: ${missing.join(", ")} not found: install Debian's ${packages.join(", ")} ` +
                  "(bash scripts/setup-debian.sh test)");
    process.exit(1);
}

// python3 -m http.server on a free port of the loopback, serving
// `directory` (it sends WebAssembly's MIME type); `base` ends in a slash.
// The port is read from its first line, unbuffered (-u): on a pipe Python
// would keep the line back until it has a buffer full.
export async function startServer(directory) {
    const server = spawn("python3", ["-u", "-m", "http.server", "--bind", "127.0.0.1", "0"],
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
