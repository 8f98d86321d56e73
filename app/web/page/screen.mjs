// SPDX-License-Identifier: MIT
// The screen: the canvas the program's picture is put on, pixel for pixel,
// and what the rest of the page asks of it (the picture's size, a pointer's
// place in logical units, the picture for saving and printing).
import { kWidth, kHeight, sizeFor } from "./geometry.mjs";

// `resized` runs when a picture of another size arrives, `firstFrame` after
// the first picture is put.
export function createScreen(canvas, { resized, firstFrame }) {
    const context = canvas.getContext("2d", { alpha: false });
    let picture = { width: 0, height: 0 };  // the last one shown, device pixels
    let frames = 0;

    return {
        canvas,
        picture: () => picture,
        frames: () => frames,

        // width x height RGBA pixels at byte offset `rgba` of `memory`, of
        // which only those in the rectangles (x, y, w, h, four numbers each
        // in `rects`) changed.
        present(memory, rgba, width, height, rects) {
            const store = sizeFor(width, height, window.devicePixelRatio || 1).store;
            if (canvas.width !== store.width || canvas.height !== store.height ||
                picture.width !== width || picture.height !== height) {
                canvas.width = store.width;  // and black again
                canvas.height = store.height;
                picture = { width, height };
                resized();
                rects = [0, 0, width, height];
            }
            // Only the changed rectangles are copied, and painted again.
            const image = new ImageData(new Uint8ClampedArray(memory, rgba, width * height * 4), width, height);
            for (let i = 0; i < rects.length; i += 4) {
                context.putImageData(image, 0, 0, rects[i], rects[i + 1], rects[i + 2], rects[i + 3]);
            }
            if (frames++ === 0) {
                performance.mark("twocircles-first-frame");
                firstFrame();
            }
        },

        // A point of the window (CSS pixels) in the program's logical units.
        // The picture is the canvas's top left picture.width x height pixels.
        toUnits(clientX, clientY) {
            const box = canvas.getBoundingClientRect();
            if (!(box.width > 0 && box.height > 0 && picture.width > 0)) {
                return { x: 0, y: 0 };
            }
            return { x: (clientX - box.left) * kWidth * canvas.width / (box.width * picture.width),
                     y: (clientY - box.top) * kHeight * canvas.height / (box.height * picture.height) };
        },

        // CSS pixels to a logical unit, as the picture is shown now.
        pixelsPerUnit() {
            const box = canvas.getBoundingClientRect();
            if (!picture.width || !canvas.width || box.width <= 0) {
                return 1;
            }
            return box.width * picture.width / (canvas.width * kWidth);
        },

        showHand(hand) {
            canvas.style.cursor = hand ? "pointer" : "";
        },

        // The picture as shown, at its own pixels (the canvas may be a
        // little larger): a canvas of its own, for saving and printing.
        shownPicture() {
            const copy = document.createElement("canvas");
            copy.width = Math.max(1, picture.width);
            copy.height = Math.max(1, picture.height);
            copy.getContext("2d").drawImage(canvas, 0, 0);
            return copy;
        },
    };
}
