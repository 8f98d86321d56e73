// SPDX-License-Identifier: MIT
// The figure's link: the page's address follows the figure's code
// (twocircles.html#1R5D3A; the start figure has none), so that a reload, a
// bookmark or a copied address opens the same figure; a saved picture
// opens again (開く, or dropped on the page); 元に戻す (and Ctrl+Z) brings
// back the figure a start-over threw away. The program reads and writes
// the codes (demo/figure_code.h); the page only carries them.
// codeOfAddress and addressFor are pure (tests/web/page/figure_link_test.mjs).
import { figureCodeOfPng } from "./figure_png.mjs";

// The figure code an address carries: what follows its "#", "" for none.
export function codeOfAddress(href) {
    const hash = href.indexOf("#");
    return hash < 0 ? "" : href.slice(hash + 1);
}

// The address of a figure: the page's own, with the code after "#"; the
// start figure ("1", or none) has a clean address.
export function addressFor(href, code) {
    const hash = href.indexOf("#");
    const page = hash < 0 ? href : href.slice(0, hash);
    return code && code !== "1" ? page + "#" + code : page;
}

// Why a file gives no figure, in one line.
const kRefusals = {
    notPng: "開けませんでした：PNG の画像ではありません。",
    broken: "開けませんでした：画像が壊れています。",
    none: "開けませんでした：この画像には図形コードがありません（このプログラムで保存した画像ではありません）。",
};

// How long the figure stands still before the address follows it, ms.
const kStill = 300;

// A figure after the page's end, kept over もう一度始める's reload.
const kEndedKey = "twocircles-ended-figure";

// `wakeUp` wakes the program for a request, `note` says a line.
export function createFigureLink({ wakeUp, note }) {
    const undoButton = document.getElementById("undo");
    const openButton = document.getElementById("open");
    const chooser = document.getElementById("open-file");
    // The codes the program takes: the address's at the start, the one a
    // run ended with, a picture's to open now.
    const given = [codeOfAddress(location.href), "", ""];
    try {
        given[1] = sessionStorage.getItem(kEndedKey) || "";
        sessionStorage.removeItem(kEndedKey);
    } catch (error) {
        // No storage (a file:// page in some browsers): nothing to bring back.
    }
    let figure = "", canUndo = false, undoAsked = false, ended = false;
    let addressTimer = 0, changedAt = 0;

    // The address, and 元に戻す, change once the figure has stood still a
    // moment, off the way from a key to its frame. One timer for a run of
    // changes, not one set and cleared for each key (0.2 ms of a key at CPU
    // x4). 元に戻す shown or hidden in the key's own frame made that frame
    // 1-3 ms longer at CPU x4 (its style and paint; hidden, it keeps its
    // box, page.css, so it lays nothing out), and in a frame of its own just
    // after the key's it kept Chromium taking frames for some 50 ms: a key
    // then waited up to a frame for its paint. (Ctrl+Z and a press on the
    // button do only what the figure allows now, however it shows.)
    function followFigure() {
        changedAt = performance.now();
        if (!addressTimer) {
            addressTimer = setTimeout(settleAddress, kStill);
        }
    }
    function settleAddress() {
        const still = performance.now() - changedAt;
        if (still < kStill) {
            addressTimer = setTimeout(settleAddress, kStill - still);
            return;
        }
        addressTimer = 0;
        if (!ended && undoButton.hidden === canUndo) {
            undoButton.hidden = !canUndo;
        }
        const wanted = addressFor(location.href, figure);
        if (wanted !== location.href) {
            history.replaceState(history.state, "", wanted);
        }
    }

    function undo() {
        if (canUndo) {
            undoAsked = true;
            wakeUp();
        }
    }

    function open(file) {
        if (!file) {
            return;
        }
        const reader = new FileReader();
        reader.onload = () => {
            const found = figureCodeOfPng(new Uint8Array(reader.result));
            if (found.error) {
                note(kRefusals[found.error]);
            } else if (ended) {
                // No program to open it in: the page starts again at it.
                history.replaceState(history.state, "", addressFor(location.href, found.code || "1"));
                location.reload();
            } else {
                given[2] = found.code || "1";
                wakeUp();
            }
        };
        reader.onerror = () => note(kRefusals.broken);
        reader.readAsArrayBuffer(file);
    }

    undoButton.addEventListener("click", undo);
    openButton.addEventListener("click", () => chooser.click());
    chooser.addEventListener("change", () => {
        open(chooser.files && chooser.files[0]);
        chooser.value = "";
    });
    window.addEventListener("dragover", (event) => {
        event.preventDefault();
    });
    window.addEventListener("drop", (event) => {
        event.preventDefault();
        open(event.dataTransfer && event.dataTransfer.files && event.dataTransfer.files[0]);
    });
    window.addEventListener("keydown", (event) => {
        if ((event.ctrlKey || event.metaKey) && !event.altKey && (event.code === "KeyZ" || event.key === "z")) {
            event.preventDefault();
            undo();
        }
    });
    // もう一度始める after the end: a clean address, and the figure kept
    // to come back with 元に戻す. (Before the notice's own reload.)
    document.addEventListener("click", (event) => {
        if (ended && event.target && event.target.id === "restart") {
            clearTimeout(addressTimer);
            addressTimer = 0;
            try {
                if (figure && figure !== "1") {
                    sessionStorage.setItem(kEndedKey, figure);
                }
            } catch (error) {
                // No storage: the page starts clean all the same.
            }
            history.replaceState(history.state, "", addressFor(location.href, ""));
        }
    }, true);

    return {
        figureCode: (which) => given[which],
        takeFigureCode(which) {
            const code = given[which];
            given[which] = "";
            return code;
        },
        refuseFigure(why) {
            note("図形コードを読めませんでした（" + why + "）");
            history.replaceState(history.state, "", addressFor(location.href, figure || ""));
        },
        // The figure's code as the program has it now, and whether a lost
        // figure can come back.
        tellFigure(code, undoable) {
            if (code !== figure || undoable !== canUndo) {
                figure = code;
                canUndo = undoable;
                followFigure();
            }
        },
        takeUndo() {
            const asked = undoAsked;
            undoAsked = false;
            return asked;
        },
        ended() {
            ended = true;
            undoButton.hidden = true;
        },
        // The figure's code and link now, whether or not the address has
        // caught up.
        code: () => figure,
        link: () => addressFor(location.href, figure || "1"),
    };
}
