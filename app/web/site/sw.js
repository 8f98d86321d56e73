// SPDX-License-Identifier: MIT
// The page's service worker, for a site that serves the page with its
// manifest and icons (docs/ as a pages site): it keeps them for offline use.
// Every load asks the site first, so that a new version of the page is
// taken on the very next load, and keeps what the site answered; the kept
// copy answers when the site cannot (offline) or is slow to (kSlow ms). A
// page of the site not kept yet gets the kept twocircles.html.
const kCache = "twocircles";
const kPage = "twocircles.html";
const kKept = [kPage, "twocircles.webmanifest", "twocircles-180.png", "twocircles-192.png", "twocircles-512.png"];
const kSlow = 4000;

self.addEventListener("install", (event) => {
    event.waitUntil(caches.open(kCache).then((cache) => cache.addAll(kKept)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
    event.waitUntil(self.clients.claim());
});

function kept(request, navigating) {
    return caches.open(kCache).then((cache) => cache.match(request, { ignoreSearch: true })
        .then((found) => found || (navigating ? cache.match(kPage) : undefined)));
}

function fromSite(event) {
    const request = event.request;
    const navigating = request.mode === "navigate";
    // The page itself is asked for anew even where the browser's cache
    // holds it (a 304 when it has not changed).
    const answer = (navigating ? fetch(request.url, { cache: "no-cache" }) : fetch(request))
        .then((response) => {
            if (response.ok) {
                const copy = response.clone();
                event.waitUntil(caches.open(kCache).then((cache) => cache.put(request, copy)));
            }
            return response;
        });
    return new Promise((resolve) => {
        answer.then(resolve, () => kept(request, navigating).then((found) => resolve(found || answer)));
        setTimeout(() => kept(request, navigating).then((found) => found && resolve(found)), kSlow);
    });
}

self.addEventListener("fetch", (event) => {
    const request = event.request;
    if (request.method === "GET" && request.url.startsWith(self.registration.scope)) {
        event.respondWith(fromSite(event));
    }
});
