// SPDX-License-Identifier: MIT
// The test machine's helpers: the page server answers soon, also where
// nothing tells Python to write its output unbuffered, and serves the
// folder's files; a missing program ends the run in one line naming its
// package.
//   node tests/web/machine_test.mjs

import { spawnSync } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";

let failed = 0;
function check(ok, what, detail = "") {
    if (!ok) ++failed;
    console.log(`${ok ? "ok  " : "FAIL"} ${what}${detail ? ` (${detail})` : ""}`);
}

if (process.argv[2] === "--require") {
    const { requireTools } = await import("./machine.mjs");
    requireTools("machine_test", { sh: "dash", "twocircles-no-such-program": "twocircles-no-such-package" });
    process.exit(0);
}

delete process.env.PYTHONUNBUFFERED;
const { startServer } = await import("./machine.mjs");
const folder = mkdtempSync(join(tmpdir(), "twocircles-machine-"));
writeFileSync(join(folder, "page.html"), "<p>served</p>");
const since = Date.now();
let server;
try {
    let base;
    ({ server, base } = await startServer(folder));
    check(Date.now() - since < 5000, "the server answers within 5 s, with PYTHONUNBUFFERED unset",
          `${Date.now() - since} ms`);
    const response = await fetch(`${base}page.html`);
    check(response.ok && (await response.text()) === "<p>served</p>", "it serves the folder's file");
} catch (error) {
    check(false, "the server starts with PYTHONUNBUFFERED unset", String(error));
} finally {
    server?.kill();
    rmSync(folder, { recursive: true, force: true });
}

const run = spawnSync(process.execPath, [fileURLToPath(import.meta.url), "--require"], { encoding: "utf8" });
check(run.status === 1, "a missing program ends the run with status 1", `status ${run.status}`);
check(run.stderr.trim() === "machine_test: twocircles-no-such-program not found: install Debian's " +
                            "twocircles-no-such-package (bash scripts/setup-debian.sh test)",
      "in one line naming its package", run.stderr.trim());

console.log(failed ? `machine: ${failed} failed` : "machine: all passed");
process.exit(failed ? 1 : 0);
