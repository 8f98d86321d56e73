// SPDX-License-Identifier: MIT
// Saving the picture as a PNG, and printing it on white paper. The names
// and the paper's colours are pure (tests/web/page/save_print_test.mjs); the
// rest asks the screen for the picture.
import { withFigureCode } from "./figure_png.mjs";
import { watch } from "./media.mjs";

function twoDigits(n) {
    return (n < 10 ? "0" : "") + n;
}

// twocircles-YYYYMMDD-HHMMSS.png, in local time.
export function fileName(d) {
    return "twocircles-" + d.getFullYear() + twoDigits(d.getMonth() + 1) + twoDigits(d.getDate()) +
           "-" + twoDigits(d.getHours()) + twoDigits(d.getMinutes()) + twoDigits(d.getSeconds()) + ".png";
}

// On paper the background is white, not a page of black ink: colour 0
// prints as white and 15 as black, and the bright colours, which stand out
// on black but wash out on white, as their dark twins of the same palette
// (9-13 as 1-5, 14 yellow as 6 brown, 7 light grey as 8). The dark ones
// stay: each reads on white.
const kPrinted = { 0x000000: 0xffffff, 0xffffff: 0x000000, 0x5555ff: 0x0000aa, 0x55ff55: 0x00aa00,
                   0x55ffff: 0x00aaaa, 0xff5555: 0xaa0000, 0xff55ff: 0xaa00aa, 0xffff55: 0xaa5500,
                   0xaaaaaa: 0x555555 };

// A screen colour (0xRRGGBB) as printed.
export function printedColour(rgb) {
    return Object.prototype.hasOwnProperty.call(kPrinted, rgb) ? kPrinted[rgb] : rgb;
}

// RGBA pixels (a Uint8ClampedArray) mapped in place to the paper's colours.
export function toPaper(p) {
    for (let i = 0; i < p.length; i += 4) {
        const colour = printedColour((p[i] << 16) | (p[i + 1] << 8) | p[i + 2]);
        p[i] = colour >> 16;
        p[i + 1] = (colour >> 8) & 0xff;
        p[i + 2] = colour & 0xff;
    }
}

// `screen` gives the picture, `figureCode` the figure's code that the
// picture carries; `note` says a failure.
export function createSavePrint(screen, printCanvas, { note, figureCode }) {
    // Saves the picture as a PNG at the scale shown, in the screen's colours,
    // with the figure's code in it (figure_png.mjs), as the desktop's are.
    function save() {
        if (!screen.picture().width) {
            return;
        }
        const name = fileName(new Date());
        const give = (url) => {
            const link = document.createElement("a");
            link.href = url;
            link.download = name;
            document.body.appendChild(link);
            link.click();
            document.body.removeChild(link);
        };
        const code = figureCode();
        const copy = screen.shownPicture();
        if (!copy.toBlob || !window.URL || !URL.createObjectURL) {
            const raw = atob(copy.toDataURL("image/png").split(",")[1]);
            const bytes = new Uint8Array(raw.length);
            for (let i = 0; i < raw.length; ++i) {
                bytes[i] = raw.charCodeAt(i);
            }
            const coded = code ? withFigureCode(bytes, code) : bytes;
            let text = "";
            for (let i = 0; i < coded.length; ++i) {
                text += String.fromCharCode(coded[i]);
            }
            give("data:image/png;base64," + btoa(text));
            return;
        }
        copy.toBlob((blob) => {
            if (!blob) {
                note("保存できませんでした。");
                return;
            }
            const reader = new FileReader();
            reader.onload = () => {
                const bytes = new Uint8Array(reader.result);
                const url = URL.createObjectURL(new Blob([code ? withFigureCode(bytes, code) : bytes],
                                                         { type: "image/png" }));
                give(url);
                setTimeout(() => { URL.revokeObjectURL(url); }, 10000);
            };
            reader.onerror = () => note("保存できませんでした。");
            reader.readAsArrayBuffer(blob);
        }, "image/png");
    }

    function drawPrint() {
        if (!screen.picture().width) {
            return;
        }
        const copy = screen.shownPicture();
        const image = copy.getContext("2d").getImageData(0, 0, copy.width, copy.height);
        toPaper(image.data);
        printCanvas.width = copy.width;
        printCanvas.height = copy.height;
        printCanvas.getContext("2d").putImageData(image, 0, 0);
    }
    window.addEventListener("beforeprint", drawPrint);
    if (window.matchMedia) {
        // For engines that print without the event.
        const printing = window.matchMedia("print");
        watch(printing, () => {
            if (printing.matches) {
                drawPrint();
            }
        });
    }

    return { save };
}
