// SPDX-License-Identifier: MIT
// The browser tests' checks: each says "ok" or "FAIL" in a line of its own
// (printed at once, or kept for the caller to print), and the tally counts
// them.

export function tally(print = true) {
    const t = { passed: 0, failed: 0, failures: [], lines: [] };
    t.check = (ok, what, detail = "") => {
        const line = `${ok ? "ok  " : "FAIL"} ${what}${detail ? ` (${detail})` : ""}`;
        if (ok) ++t.passed;
        else {
            ++t.failed;
            t.failures.push(line);
        }
        t.lines.push(line);
        if (print) console.log(line);
        return ok;
    };
    return t;
}
