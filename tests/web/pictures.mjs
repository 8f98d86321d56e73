// SPDX-License-Identifier: MIT
// Pictures for the web page's tests: twocircles-snapshot's picture of some
// keys at a scale, the scale the page should draw at in a window, and
// ImageMagick's count of differing pixels.

import { execFileSync } from "node:child_process";

// twocircles-snapshot's picture after `keys` (the characters of its --keys)
// at `scale`, written to `file`.
export function snapshotPicture(snapshot, keys, scale, file, font) {
    execFileSync(snapshot, ["--keys", keys, "--scale", String(scale), "--png", file],
                 { env: { ...process.env, TWOCIRCLES_FONT: font } });
    return file;
}

// Differing pixels of two PNG files, with ImageMagick's compare; -1 when
// their sizes differ.
export function differingPixels(a, b, diff) {
    try {
        execFileSync("compare", ["-metric", "AE", a, b, diff], { stdio: "pipe" });
        return 0;
    } catch (e) {
        const text = String(e.stderr || "");
        const n = Number.parseFloat(text);
        return Number.isFinite(n) && e.status === 1 ? n : -1;
    }
}

// The scale the page should draw at in a viewport: the most device pixels
// per unit that fit the 640 x 430 screen, aspect kept.
export function expectedScale(width, height, ratio) {
    return Math.min(Math.floor(width * ratio + 1e-6) / 640, Math.floor(height * ratio + 1e-6) / 430);
}
