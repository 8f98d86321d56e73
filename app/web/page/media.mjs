// SPDX-License-Identifier: MIT
// A media query's changes; older engines (Safari before 14) have only
// addListener.
export function watch(query, changed) {
    if (query.addEventListener) {
        query.addEventListener("change", changed);
    } else if (query.addListener) {
        query.addListener(changed);
    }
}

export function unwatch(query, changed) {
    if (query.removeEventListener) {
        query.removeEventListener("change", changed);
    } else if (query.removeListener) {
        query.removeListener(changed);
    }
}
