// SPDX-License-Identifier: MIT
// The page as a web app to install, that works offline: where a site serves
// it with its service worker, manifest and icons beside it (docs/ as a
// pages site; app/web/site/), the worker is registered, and once it is, the
// manifest and the home-screen icon are named. From a file (file://), or a
// site that has the page alone, nothing is added and nothing is said.

export function setUpOffline() {
    const served = location.protocol === "https:" || location.protocol === "http:";
    if (!served || !navigator.serviceWorker) {
        return;
    }
    navigator.serviceWorker.register("sw.js").then(() => {
        for (const [rel, href] of [["manifest", "twocircles.webmanifest"], ["apple-touch-icon", "twocircles-180.png"]]) {
            const link = document.createElement("link");
            link.rel = rel;
            link.href = href;
            document.head.appendChild(link);
        }
    }, () => {});
}
