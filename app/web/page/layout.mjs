// SPDX-License-Identifier: MIT
// The picture's place in the window and the command bar's band around it,
// set again whenever the window, its visual viewport or its density changes.
import { arrange, kMaxScale, picturePlace, sizeFor } from "./geometry.mjs";
import { unwatch, watch } from "./media.mjs";

// The part of the window the page has, in CSS pixels, unzoomed. Not
// innerWidth: on a phone that is the layout viewport, which a browser widens
// to fit what the page has placed (the visual viewport times its pinch zoom
// is what the screen has, whatever the layout viewport did).
function viewSize() {
    const view = window.visualViewport;
    if (view && view.width > 0 && view.height > 0) {
        return { width: view.width * view.scale, height: view.height * view.scale };
    }
    const root = document.documentElement;
    return { width: root.clientWidth, height: root.clientHeight };
}

// The same before the first frame, where it can be told without a layout:
// reading the visual viewport's size lays out the page parsed so far, which
// held the program's start back by some 5 ms at CPU x4 in Chromium (and the
// first paint's own layout took longer after it). At one device pixel a CSS
// pixel, with no touch screen to zoom the page with and no scrollbars
// (page.css), the window's inner size is that size; elsewhere the visual
// viewport is read. (Checked once the first frame is painted.)
function viewSizeAtStart() {
    if (window.devicePixelRatio === 1 && navigator.maxTouchPoints === 0 && window.innerWidth > 0 &&
        window.innerHeight > 0) {
        return { width: window.innerWidth, height: window.innerHeight };
    }
    return viewSize();
}

// `resized` runs after a change of the window (the program may want another
// scale); `bar` is the bar's element and `buttons` its slots (bar.mjs).
export function createLayout(screen, bar, buttons, { resized }) {
    const canvas = screen.canvas;
    let side = null;  // where the bar is
    // The bar comes only once the first picture is on the screen (painted):
    // laying out its Japanese text (with the fallback font) would otherwise
    // hold back the first frame by some 10 ms. Till then the picture already
    // takes its place beside the band. After the end (ended) it goes.
    let painted = false, ended = false;

    // The arrangement depends only on the window (its size, density and
    // full screen), so it is found again only after the window changed
    // (relayout): the program asks for its scale before every frame, and
    // reading the viewport's size forces the browser to lay the page out
    // (0.8 ms of a key at CPU x4, with the bar's arithmetic).
    let arranged = null;
    function arrangeNow(view = viewSize()) {
        const whole = Boolean(document.fullscreenElement || document.webkitFullscreenElement);
        return arrange(view, window.devicePixelRatio || 1,
                       { count: buttons.count, fewest: buttons.fewest, widest: buttons.widest, whole });
    }
    function arrangeWindow() {
        if (!arranged) {
            arranged = arrangeNow(painted ? viewSize() : viewSizeAtStart());
        }
        return arranged;
    }

    // The command bar in the band its arrangement found, its slots in their
    // boxes; none where it found none (a screen of nearly the picture's
    // shape, in full screen).
    function placeBar(a) {
        bar.hidden = !a.side || !painted || ended;
        if (!a.side) {
            return;
        }
        const style = bar.style;
        style.left = a.band.left + "px";
        style.top = a.band.top + "px";
        style.width = a.band.width + "px";
        style.height = a.band.height + "px";
        buttons.place(a.grid.slots, a.grid.font);
    }

    // The picture drawn at the arrangement's scale is shown pixel for pixel,
    // centred, or against the edge away from the command bar; any other
    // (below scale 1, above kMaxScale, or for a moment after a resize) is
    // shrunk or stretched to the largest size that fits.
    // The canvas is placed by a transform, on whole device pixels: left and
    // top are rounded to whole CSS pixels, which at most ratios fall between
    // device pixels, and the picture would be resampled.
    function layout() {
        const a = arrangeWindow();
        const f = a.fit;
        const { width, height } = a.picture;
        const picture = screen.picture();
        const size = sizeFor(picture.width, picture.height, f.ratio);
        let css = size.css;
        if (picture.width !== width || picture.height !== height ||
            canvas.width !== size.store.width || canvas.height !== size.store.height) {
            const across = picture.width ? width / picture.width : 0;  // none yet: blank
            const down = picture.height ? height / picture.height : 0;
            css = { width: canvas.width * across / f.ratio, height: canvas.height * down / f.ratio };
        }
        placeBar(a);
        side = ended ? null : a.side;
        const style = canvas.style;
        style.width = css.width + "px";
        style.height = css.height + "px";
        const place = picturePlace(f, width, height, a.side);
        style.transform = "translate(" + place.left / f.ratio + "px, " + place.top / f.ratio + "px)";
    }

    function relayout() {
        arranged = null;
        layout();
        resized();
    }
    window.addEventListener("resize", relayout);
    window.addEventListener("orientationchange", relayout);
    // Full screen gives the picture the whole screen.
    document.addEventListener("fullscreenchange", relayout);
    document.addEventListener("webkitfullscreenchange", relayout);
    if (window.visualViewport) {
        // A phone's browser bars and a pinch zoom resize only the visual viewport.
        window.visualViewport.addEventListener("resize", relayout);
    }
    // A window moved to a screen of another pixel density may not resize.
    (function watchDensity() {
        if (!window.matchMedia) {
            return;
        }
        const query = window.matchMedia("(resolution: " + (window.devicePixelRatio || 1) + "dppx)");
        const changed = () => {
            unwatch(query, changed);
            relayout();
            watchDensity();
        };
        watch(query, changed);
    })();

    return {
        layout,
        preferredScale: () => Math.min(arrangeWindow().fit.scale, kMaxScale),
        // The scale the window calls for this moment, before the browser has
        // told the page it changed (the page's status, for tests).
        scaleNow: () => Math.min(arrangeNow().fit.scale, kMaxScale),
        side: () => side,
        painted() {
            painted = true;
            // Arranged afresh from the visual viewport; the program draws
            // again only where the inner size was not the same.
            const atStart = JSON.stringify(arranged);
            arranged = null;
            layout();
            if (JSON.stringify(arrangeWindow()) !== atStart) {
                resized();
            }
        },
        ended() {
            ended = true;
            layout();  // no bar; the picture stays as it is
        },
    };
}
