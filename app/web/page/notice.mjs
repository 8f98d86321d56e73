// SPDX-License-Identifier: MIT
// What the page says in its own words: the notice over the picture (a
// title, a one-line reason, and a button that starts afresh), and a line at
// the bottom of the window for a few seconds. Standing apart from the rest,
// the notice can tell of an error that keeps the page from starting.

function element(id) {
    return document.getElementById(id);
}

export function setUpNotice() {
    element("restart").addEventListener("click", () => {
        location.reload();  // a fresh start, from the very file
    });
}

export function showNotice(title, detail, restart) {
    element("notice-title").textContent = title;
    element("notice-detail").textContent = detail || "";
    element("restart").hidden = !restart;
    element("notice").hidden = false;
    element("bar").hidden = true;
    if (restart) {
        element("restart").focus();
    }
}

let noteTimer = 0;
export function note(text) {
    const line = element("note");
    line.textContent = text;
    line.hidden = false;
    clearTimeout(noteTimer);
    noteTimer = setTimeout(() => { line.hidden = true; }, 10000);
}
