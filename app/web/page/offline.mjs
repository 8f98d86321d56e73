// SPDX-License-Identifier: MIT
// The page as a web app to install, that works offline: where a site serves
// it with its service worker, manifest and icons beside it (docs/ as a
// pages site; app/web/site/), the worker is registered, and once it is, the
// manifest and the home-screen icon are named. From a file (file://), or a
// site that has the page alone, nothing is added and nothing is said.

// A few seconds after the first frame: installing, the worker fetches the
// page and the icons again, which can wait till the page has started (and
// a page opened for a moment, as the tests' thousands are, registers none).
const kAfterStart = 3000;

export function setUpOffline() {
    const served = location.protocol === "https:" || location.protocol === "http:";
    if (served && navigator.serviceWorker) {
        setTimeout(register, kAfterStart);
    }
}

function register() {
    navigator.serviceWorker.register("sw.js").then(() => {
        for (const [rel, href] of [["manifest", "twocircles.webmanifest"], ["apple-touch-icon", "twocircles-180.png"]]) {
            const link = document.createElement("link");
            link.rel = rel;
            link.href = href;
            document.head.appendChild(link);
        }
    }, () => {});
}
