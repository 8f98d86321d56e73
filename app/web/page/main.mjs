// SPDX-License-Identifier: MIT
// The page's script, bundled into twocircles.html (app/web/CMakeLists.txt):
// it wires the page's parts together and gives app/web/main.cpp the page's
// side of the web host (screen/web/web_host.h) as Module.twocircles.
//   screen.mjs      the canvas and the picture put on it
//   layout.mjs      the picture's place and the command bar's band
//                   (geometry.mjs: their arithmetic)
//   bar.mjs         the bar's buttons
//   input.mjs       keys and pointers, the queue the program reads
//                   (keys.mjs: a key event as the program's key)
//   save_print.mjs  saving and printing
//   reading.mjs     the screen's text for a screen reader
//   notice.mjs      the page's notices
//   about.mjs       the 情報 view: version, licences, notices
//   offline.mjs     installed and offline, where a site serves the page
import { createAbout } from "./about.mjs";
//   figure_link.mjs the figure's address, 開く and 元に戻す
//                   (figure_png.mjs: the code in a PNG)
//   share.mjs       the share view: the link, its copy and QR code
import { createBar } from "./bar.mjs";
import { createFigureLink } from "./figure_link.mjs";
import { createInput } from "./input.mjs";
import { createLayout } from "./layout.mjs";
import { note, setUpNotice, showNotice } from "./notice.mjs";
import { setUpOffline } from "./offline.mjs";
import { createReading } from "./reading.mjs";
import { createSavePrint } from "./save_print.mjs";
import { createScreen } from "./screen.mjs";
import { createShare } from "./share.mjs";

const byId = (id) => document.getElementById(id);

setUpNotice();
const isTrap = (error) => typeof WebAssembly === "object" && error instanceof WebAssembly.RuntimeError;

// WebKitGTK's WebAssembly (2.50) traps now and then while the program draws
// its first glyphs (FreeType's hinting): about one start in 1,000, at random,
// the same program on the same input, and the start after it runs clean
// (docs/web-page.md, "A trap at the start in WebKitGTK"). So a trap before
// the first frame starts the page once more by itself; a second one in a
// row is said. The reason of the first is kept for status().
const kRestartedKey = "twocircles-restarted";
let restartedAfter = null;
let canRestart = false;
try {
    restartedAfter = sessionStorage.getItem(kRestartedKey);
    sessionStorage.removeItem(kRestartedKey);
    canRestart = restartedAfter === null;
} catch (error) {
    // No storage (a file:// page in some browsers): a second trap could not
    // be told from a first, so none starts the page again.
}
function restart(trap) {
    try {
        sessionStorage.setItem(kRestartedKey, String(trap));
    } catch (error) {
        return false;
    }
    location.reload();
    return true;
}

// Until the first frame, any error is the page failing to start: said, not
// a black screen.
let starting = true;
let host = null;
function failedToStart(what, error = what) {
    if (!starting) {
        return;
    }
    starting = false;
    if (canRestart && isTrap(error) && restart(error)) {
        return;
    }
    if (host) {
        host.failed(what);  // and the page takes no more keys
    } else {
        showNotice("動きませんでした", String(what), true);
    }
}
// After it, the program has stopped where it was when its WebAssembly traps
// (a RuntimeError, wherever it surfaces) or a promise is left rejected: the
// program's sleep in inkey() is one (Asyncify resumes it from a promise, and
// an error while it runs rejects that), and the page's own promises all have
// their handlers. Said too, not a picture frozen without a word.
function failedWhileRunning(what) {
    if (host) {
        host.failed(what);
    }
}
window.addEventListener("error", (event) => {
    if (starting) {
        failedToStart(event.message || event.error || "起動中のエラー", event.error);
    } else if (isTrap(event.error)) {
        failedWhileRunning(event.error);
    }
});
window.addEventListener("unhandledrejection", (event) => {
    if (starting) {
        failedToStart(event.reason);
    } else {
        failedWhileRunning(event.reason);
    }
});

function createHost() {
    let savePrint = null, input = null, layout = null;
    let ended = false, failed = false;
    // The bar, and the texts for a screen reader, come only once the first
    // picture is on the screen (see layout.mjs); what the host told till
    // then waits in `told`.
    let painted = false, told = null;
    let bar = null;
    const reading = createReading(byId("reading"), byId("description"));
    function showTold() {
        if (told) {
            reading.show(told.text, told.figure);
            bar.showCommands(told.asking);
        }
    }
    const screen = createScreen(byId("screen"), {
        resized: () => layout.layout(),
        // After the frame that shows it is painted.
        firstFrame: () => requestAnimationFrame(() => {
            setTimeout(() => {
                painted = true;
                // The heading's Japanese text, like the bar's, is laid out
                // only now: before the first frame its font fallback would
                // hold that frame back by some 2 ms (8 at CPU x4).
                byId("heading").textContent = document.title;
                layout.painted();
                showTold();
                setUpOffline();
            }, 0);
        }),
        // app/web/main.cpp's twocircles_picture_at, which answers through
        // takePicture.
        drawAt: (scale) => {
            // (A program that failed is not asked: its state is unknown.)
            if (!failed && window.Module && Module._twocircles_picture_at) {
                Module._twocircles_picture_at(scale);
            }
        },
    });
    input = createInput(screen, { save: () => savePrint.save() });
    // The bar first: the figure's link and the share view take their
    // buttons (元に戻す, 開く, 共有) from it.
    bar = createBar(byId("bar"), { pushKey: input.pushKey, save: () => savePrint.save(), note });
    layout = createLayout(screen, byId("bar"), bar, { resized: input.wakeUp });
    // Before the share view: while the 情報 view is open its key listener
    // is the first and the last.
    createAbout(byId("about"), byId("about-open"));
    const figureLink = createFigureLink({ wakeUp: input.wakeUp, note });
    const share = createShare({ link: figureLink.link, note });
    savePrint = createSavePrint(screen, byId("print"), { note, figureCode: figureLink.code });
    // Without Pointer Events (Safari before 13) the picture takes no touch:
    // said once, and the keys and the buttons still work.
    if (!window.PointerEvent) {
        note("図をタッチで動かすには、より新しいブラウザーが必要です。キーとボタンでは操作できます。");
    }
    layout.layout();

    return {
        preferredScale: layout.preferredScale,
        present: screen.present,
        takeKey: input.takeKey,
        takePointer: input.takePointer,
        takePicture: screen.takePicture,
        pixelsPerUnit: screen.pixelsPerUnit,
        showHand: screen.showHand,
        // The screen's texts (a line each), the figure's description, and
        // whether the quit prompt asks, told only when they change
        // (app/web/main.cpp).
        tell(text, figure, asking) {
            told = { text, figure, asking };
            if (painted) {
                showTold();
            }
        },
        figureCode: figureLink.figureCode,
        takeFigureCode: figureLink.takeFigureCode,
        refuseFigure: figureLink.refuseFigure,
        tellFigure: figureLink.tellFigure,
        takeUndo: figureLink.takeUndo,
        waitForEvent(milliseconds) {
            starting = false;  // it has shown its first frame
            return input.waitForEvent(milliseconds);
        },
        showEnded() {
            ended = true;
            input.stop();
            layout.ended();
            figureLink.ended();
            reading.clear();
            showNotice("終了しました", "もう一度始めるには、下のボタンを押してください。", true);
        },
        // The first reason is the one told (emscripten's abort, which
        // follows, would put its own words over the page's); `again` says
        // whether starting afresh may help.
        failed(what, again = true) {
            starting = false;
            if (failed) {
                return;
            }
            ended = failed = true;
            input.stop();
            layout.ended();
            reading.clear();
            showNotice("動きませんでした", String(what), again);
        },
        // For tests and the curious: what the page is doing.
        status() {
            const picture = screen.picture();
            return Object.assign({ frames: screen.frames(), restartedAfter }, input.status(), {
                cursor: screen.canvas.style.cursor, ended, width: picture.width, height: picture.height,
                scale: layout.scaleNow(), bar: layout.side(), figure: figureLink.code(),
                share: share.status() });
        },
    };
}

try {
    host = createHost();
} catch (error) {
    failedToStart(error && error.message ? error.message : error);
}
window.twocircles = host;

// The module compiling since the page's first script (compile.mjs).
function instantiateWasm(imports, done) {
    window.twocirclesCompiled.then((module) => WebAssembly.instantiate(module, imports)).then((instance) => {
        done(instance);
    }, (error) => {
        onAbort(error);
    });
    return {};
}

function onAbort(what) {
    if (host) {
        host.failed(what);
    } else {
        failedToStart(what);
    }
}

window.Module = { twocircles: host, onAbort, instantiateWasm };
if (typeof WebAssembly !== "object") {
    // Starting afresh would fail the same way.
    const why = "このブラウザーは WebAssembly に対応していません。新しいブラウザーで開いてください。";
    if (host) {
        host.failed(why, false);
    } else {
        starting = false;
        showNotice("動きませんでした", why, false);
    }
}
