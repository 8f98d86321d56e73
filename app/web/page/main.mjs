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
//   figure_link.mjs the figure's address, 開く and 元に戻す
//                   (figure_png.mjs: the code in a PNG)
//   share.mjs       the share view: the link, its copy and QR code
import { createBar } from "./bar.mjs";
import { createFigureLink } from "./figure_link.mjs";
import { createInput } from "./input.mjs";
import { createLayout } from "./layout.mjs";
import { note, setUpNotice, showNotice } from "./notice.mjs";
import { createReading } from "./reading.mjs";
import { createSavePrint } from "./save_print.mjs";
import { createScreen } from "./screen.mjs";
import { createShare } from "./share.mjs";

const byId = (id) => document.getElementById(id);

setUpNotice();
// Until the first frame, any error is the page failing to start: said, not
// a black screen.
let starting = true;
let host = null;
function failedToStart(what) {
    if (!starting) {
        return;
    }
    starting = false;
    if (host) {
        host.failed(what);  // and the page takes no more keys
    } else {
        showNotice("動きませんでした", String(what), true);
    }
}
window.addEventListener("error", (event) => {
    failedToStart(event.message || event.error || "起動中のエラー");
});
window.addEventListener("unhandledrejection", (event) => {
    failedToStart(event.reason);
});

function createHost() {
    let savePrint = null, input = null, layout = null;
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
                layout.painted();
                showTold();
            }, 0);
        }),
    });
    input = createInput(screen, { save: () => savePrint.save() });
    layout = createLayout(screen, byId("bar"), { resized: input.wakeUp });
    bar = createBar(byId("bar"), { pushKey: input.pushKey, save: () => savePrint.save() });
    const figureLink = createFigureLink({ wakeUp: input.wakeUp, note });
    const share = createShare({ link: figureLink.link, note });
    savePrint = createSavePrint(screen, byId("print"), { note, figureCode: figureLink.code });
    // Without Pointer Events (Safari before 13) the picture takes no touch:
    // said once, and the keys and the buttons still work.
    if (!window.PointerEvent) {
        note("図をタッチで動かすには、より新しいブラウザーが必要です。キーとボタンでは操作できます。");
    }
    layout.layout();

    let ended = false;
    return {
        preferredScale: layout.preferredScale,
        present: screen.present,
        takeKey: input.takeKey,
        takePointer: input.takePointer,
        pixelsPerUnit: screen.pixelsPerUnit,
        showHand: screen.showHand,
        // The screen's texts (a line each), the figure's description, and
        // whether the quit prompt asks.
        tell(text, figure, asking) {
            // Told again with every key now (the figure's code changes with
            // each, figure_link.mjs): only a change reaches the document.
            if (told && told.text === text && told.figure === figure && told.asking === asking) {
                return;
            }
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
            showNotice("終了しました", "もう一度始めるには、下のボタンを押してください。", true);
        },
        failed(what) {
            ended = true;
            starting = false;
            input.stop();
            layout.ended();
            showNotice("動きませんでした", String(what), true);
        },
        // For tests and the curious: what the page is doing.
        status() {
            const picture = screen.picture();
            return Object.assign({ frames: screen.frames() }, input.status(), {
                cursor: screen.canvas.style.cursor, ended, width: picture.width, height: picture.height,
                scale: layout.preferredScale(), bar: layout.side(), figure: figureLink.code(),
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

// The module is in the page as a base64 data URL (emscripten's script,
// which comes after this one, sets wasmBinaryFile). Decoded here at once,
// it starts compiling 10-15 ms sooner than through emscripten's own fetch of
// the URL, and the first frame comes that much sooner.
function instantiateWasm(imports, done) {
    const text = wasmBinaryFile.slice(wasmBinaryFile.indexOf(",") + 1);
    let bytes;
    if (Uint8Array.fromBase64) {
        bytes = Uint8Array.fromBase64(text);
    } else {
        const raw = atob(text);
        bytes = new Uint8Array(raw.length);
        for (let i = 0; i < raw.length; ++i) {
            bytes[i] = raw.charCodeAt(i);
        }
    }
    WebAssembly.instantiate(bytes, imports).then((result) => {
        done(result.instance);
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
    onAbort("このブラウザーは WebAssembly に対応していません。");
}
