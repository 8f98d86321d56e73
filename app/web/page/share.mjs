// SPDX-License-Identifier: MIT
// The share view (共有, or Ctrl+C where there is no bar): the figure's link
// as text, a copy button, the system's share sheet where the browser has
// one, and the link as a QR code big enough to be read from the back of a
// classroom when the page is on a board. The QR code comes from Kazuhiko
// Arase's qrcode-generator (Debian's node-qrcode-generator, MIT).
import qrcode from "qrcode-generator";

// The QR code's light margin, in modules, as the standard asks.
const kQuietZone = 4;

// The QR code of a link: its page in byte mode, its figure code (capitals
// and digits) in the denser alphanumeric mode. Error correction L: a
// screen shows it clean, and fewer modules are larger ones.
export function qrOf(link) {
    const hash = link.indexOf("#");
    const qr = qrcode(0, "L");
    if (hash >= 0 && /^[0-9A-Z]+$/.test(link.slice(hash + 1))) {
        qr.addData(link.slice(0, hash + 1), "Byte");
        qr.addData(link.slice(hash + 1), "Alphanumeric");
    } else {
        qr.addData(link, "Byte");
    }
    qr.make();
    return qr;
}

// `link` gives the figure's link now, `note` says a line.
export function createShare({ link, note }) {
    const view = document.getElementById("share");
    const text = document.getElementById("share-link");
    const picture = document.getElementById("share-qr");
    const shareButton = document.getElementById("share-system");
    const local = document.getElementById("share-local");
    let opener = null, moduleSize = 0;

    function drawQr(address) {
        const qr = qrOf(address);
        const count = qr.getModuleCount() + 2 * kQuietZone;
        // As large as most of the view's shorter side allows, in whole
        // device pixels per module, so that every module is as sharp.
        const ratio = window.devicePixelRatio || 1;
        const room = Math.min(window.innerWidth * 0.9, window.innerHeight * 0.62) * ratio;
        const size = Math.max(1, Math.floor(room / count));
        picture.width = picture.height = size * count;
        picture.style.width = picture.style.height = size * count / ratio + "px";
        const context = picture.getContext("2d");
        context.fillStyle = "#fff";
        context.fillRect(0, 0, picture.width, picture.height);
        context.fillStyle = "#000";
        for (let row = 0; row < qr.getModuleCount(); ++row) {
            for (let column = 0; column < qr.getModuleCount(); ++column) {
                if (qr.isDark(row, column)) {
                    context.fillRect((column + kQuietZone) * size, (row + kQuietZone) * size, size, size);
                }
            }
        }
        moduleSize = size / ratio;
        picture.setAttribute("data-modules", String(qr.getModuleCount()));
    }

    function show() {
        const address = link();
        text.value = address;
        local.hidden = location.protocol !== "file:";
        shareButton.hidden = !navigator.share;
        opener = document.activeElement;
        view.hidden = false;
        drawQr(address);
        document.getElementById("share-copy").focus();
    }
    function hide() {
        view.hidden = true;
        if (opener && opener.focus) {
            opener.focus();
        }
    }

    function copy() {
        const address = text.value;
        const done = () => note("リンクをコピーしました。");
        // The Clipboard API wants a secure page (https, localhost); a file://
        // page or a plain http one copies the selected text the old way.
        const byHand = () => {
            text.focus();
            text.select();
            const copied = document.execCommand && document.execCommand("copy");
            if (copied) {
                done();
            } else {
                note("コピーできませんでした。リンクを選んでコピーしてください。");
            }
        };
        if (navigator.clipboard && navigator.clipboard.writeText && window.isSecureContext) {
            navigator.clipboard.writeText(address).then(done, byHand);
        } else {
            byHand();
        }
    }

    document.getElementById("share").addEventListener("click", (event) => {
        if (event.target === view) {
            hide();  // a tap beside the view's card
        }
    });
    document.getElementById("share-open").addEventListener("click", show);
    document.getElementById("share-close").addEventListener("click", hide);
    document.getElementById("share-copy").addEventListener("click", copy);
    shareButton.addEventListener("click", () => {
        navigator.share({ title: document.title, url: text.value }).catch(() => {});
    });
    // While the view is open the keys are its own (Tab, Enter, Escape), not
    // the program's; Ctrl+C opens it where there is no bar.
    window.addEventListener("keydown", (event) => {
        if (!view.hidden) {
            if (event.key === "Escape" || event.key === "Esc") {
                hide();
            }
            event.stopImmediatePropagation();
            return;
        }
        // The selection read only for Ctrl+C: its text asks the browser to
        // lay the page out, which no other key should cost.
        if ((event.ctrlKey || event.metaKey) && !event.altKey && (event.code === "KeyC" || event.key === "c") &&
            !(window.getSelection && String(window.getSelection()))) {
            event.preventDefault();
            show();
        }
    }, true);
    window.addEventListener("resize", () => {
        if (!view.hidden) {
            drawQr(text.value);
        }
    });

    // For tests: how many CSS pixels a module of the QR code takes.
    return { show, status: () => ({ open: !view.hidden, moduleSize }) };
}
