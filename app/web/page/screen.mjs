// SPDX-License-Identifier: MIT
// The screen: the canvas the program's picture is put on, pixel for pixel,
// and what the rest of the page asks of it (the picture's size, a pointer's
// place in logical units, the picture for saving and printing).
import { kWidth, kHeight, sizeFor } from "./geometry.mjs";

// `resized` runs when a picture of another size arrives, `firstFrame` after
// the first picture is put.
// `drawAt(scale)` has the program draw the picture at `scale`.
export function createScreen(canvas, { resized, firstFrame, drawAt }) {
    // The page only puts pixels on the canvas. WebKit's accelerated canvas
    // makes its buffer at the first draw, 13-15 ms of the main thread
    // whatever the put's size, and takes some 0.2 ms for every put after
    // it (WebKitGTK 2.50); a canvas in memory (willReadFrequently) takes
    // 1-2 ms for the whole first frame, its keys no slower to the screen
    // (docs/performance.md, "Sixth round"). navigator.vendor is WebKit's in
    // Safari and WebKitGTK alike. Chromium and Firefox keep their own
    // canvas: no faster here, where they draw in software, and untried on a
    // GPU, where a canvas in memory is copied whole for every frame.
    const inMemory = navigator.vendor === "Apple Computer, Inc.";
    const context = canvas.getContext("2d", { alpha: false, willReadFrequently: inMemory });
    let picture = { width: 0, height: 0 };  // the last one shown, device pixels
    let frames = 0;
    let answer = null;  // takes the program's picture while pictureAt asks

    function canvasOf(pixels, width, height) {
        const copy = document.createElement("canvas");
        copy.width = width;
        copy.height = height;
        copy.getContext("2d").putImageData(new ImageData(pixels, width, height), 0, 0);
        return copy;
    }
    // The picture as shown, at its own pixels (the canvas may be a little
    // larger).
    function shown() {
        const copy = document.createElement("canvas");
        copy.width = Math.max(1, picture.width);
        copy.height = Math.max(1, picture.height);
        copy.getContext("2d").drawImage(canvas, 0, 0);
        return copy;
    }

    return {
        canvas,
        picture: () => picture,
        frames: () => frames,

        // A picture of width x height pixels: with `fresh` a new one, colour 0
        // throughout (black, the palette's first) but for the puts; `puts`
        // holds five numbers a rectangle (x, y, w, h, and the byte offset
        // in `memory` of its own w x h RGBA pixels), the only pixels that
        // changed. The program keeps no whole picture in RGBA.
        present(memory, width, height, fresh, puts) {
            const store = sizeFor(width, height, window.devicePixelRatio || 1).store;
            if (canvas.width !== store.width || canvas.height !== store.height ||
                picture.width !== width || picture.height !== height) {
                canvas.width = store.width;
                canvas.height = store.height;
                picture = { width, height };
                resized();
                fresh = true;
            }
            if (fresh) {
                context.fillStyle = "#000000";
                context.fillRect(0, 0, canvas.width, canvas.height);
            }
            // Only the changed rectangles are copied, and painted again.
            for (let i = 0; i < puts.length; i += 5) {
                const w = puts[i + 2], h = puts[i + 3];
                const image = new ImageData(new Uint8ClampedArray(memory, puts[i + 4], w * h * 4), w, h);
                context.putImageData(image, puts[i], puts[i + 1]);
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

        // The picture drawn afresh by the program at `scale` (0: the scale
        // shown), on a canvas of its own, for saving and printing; the
        // picture as shown where the program cannot draw it again (or has
        // ended). `drawAt` asks the program, which answers through
        // takePicture before it returns.
        pictureAt(scale) {
            let drawn = null;
            if (drawAt && frames) {
                answer = (memory, rgba, width, height) => {
                    drawn = canvasOf(new Uint8ClampedArray(memory, rgba, width * height * 4), width, height);
                };
                try {
                    drawAt(scale);
                } finally {
                    answer = null;
                }
            }
            return drawn || shown();
        },
        // The program's answer: width x height RGBA pixels at byte offset
        // `rgba` of `memory` (width 0: it cannot draw the picture again).
        takePicture(memory, rgba, width, height) {
            if (answer && width > 0 && height > 0) {
                answer(memory, rgba, width, height);
            }
        },
    };
}
