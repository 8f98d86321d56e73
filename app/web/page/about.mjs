// SPDX-License-Identifier: MIT
// The 情報 view (the dialog #about, app/web/about.html): the program's name
// and version and the terms of all the page carries, over the page. The
// bar's ⓘ 情報 opens it, and the key i where there is no bar; while it is
// open the keys are its own (the program gets none), and Escape or 閉じる
// gives the page back as it was, the focus where it was.
import { keyCodeOf, modified } from "./keys.mjs";

// The key that opens the view: i (or I), which the program ignores. Pure.
export function isAboutKey(event) {
    const code = keyCodeOf(event);
    return (code === 105 || code === 73) && !modified(event);
}

const kEscape = 27;

function typingIn(element) {
    return Boolean(element) && (element.isContentEditable || /^(INPUT|TEXTAREA|SELECT)$/.test(element.tagName));
}

// Another of the page's modal views is open (the share view).
function otherViewOpen(dialog) {
    return Array.from(document.querySelectorAll("[aria-modal=true]"))
        .some((view) => view !== dialog && !view.hidden && (view.tagName !== "DIALOG" || view.open));
}

// `dialog` is the view, `opener` the bar's button.
export function createAbout(dialog, opener) {
    const title = dialog.querySelector("#about-title");
    let returnTo = null;
    const isOpen = () => dialog.hasAttribute("open");

    function open() {
        if (isOpen()) {
            return;
        }
        returnTo = document.activeElement;
        if (dialog.showModal) {
            dialog.showModal();  // the rest of the page inert
        } else {
            dialog.setAttribute("open", "");  // covers the page (page.css)
        }
        dialog.scrollTop = 0;
        title.focus();
    }
    function giveFocusBack() {
        const to = returnTo;
        returnTo = null;
        if (to && to !== document.body && to.focus && document.documentElement.contains(to)) {
            to.focus({ preventScroll: true });
        } else if (dialog.contains(document.activeElement)) {
            document.activeElement.blur();  // it was on the page itself
        }
    }
    function close() {
        if (!isOpen()) {
            return;
        }
        if (dialog.close) {
            dialog.close();
        } else {
            dialog.removeAttribute("open");
        }
        giveFocusBack();
    }
    // Also when the browser closes it (a phone's back gesture).
    dialog.addEventListener("close", giveFocusBack);

    // Before any other listener of the page: while the view is open no key
    // goes on to the page's own (and so to the program, or the share
    // view's); the browser still scrolls the text, moves the focus and
    // presses the button.
    window.addEventListener("keydown", (event) => {
        if (isOpen()) {
            event.stopImmediatePropagation();
            if (keyCodeOf(event) === kEscape) {
                event.preventDefault();
                close();
            }
        } else if (isAboutKey(event) && !typingIn(event.target) && !otherViewOpen(dialog)) {
            event.preventDefault();
            event.stopImmediatePropagation();
            open();
        }
    }, true);
    opener.addEventListener("click", open);
    dialog.querySelector("#about-close").addEventListener("click", close);
    return { open, close, isOpen };
}
