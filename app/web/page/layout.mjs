// SPDX-License-Identifier: MIT
// The picture's place in the window and the command bar's band around it,
// set again whenever the window, its visual viewport or its density changes.
import { fit, freeBand, kMaxScale, picturePlace, pictureSize, sizeFor } from "./geometry.mjs";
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

function fitWindow() {
    return fit(viewSize(), window.devicePixelRatio || 1);
}

// `resized` runs after a change of the window (the program may want another
// scale).
export function createLayout(screen, bar, { resized }) {
    const canvas = screen.canvas;
    let side = null;
    // The bar comes only once the first picture is on the screen (painted):
    // laying out its Japanese text (with the fallback font) would otherwise
    // hold back the first frame by some 10 ms. Till then the picture already
    // takes its place beside the band. After the end (ended) it goes.
    let painted = false, ended = false;

    // The command bar takes the band the picture leaves free when its
    // buttons, at least 44 x 44, fit there. With no such band (a screen of
    // nearly the picture's shape) there is no bar, and the words on the
    // screen remain.
    function placeBar(f, width, height) {
        const band = freeBand(f, width, height);
        let at = ended ? null : band.side;
        bar.hidden = !at || !painted;
        bar.className = at === "beside" ? "down" : "";
        const style = bar.style;
        if (at === "below") {
            style.left = "0px";
            style.top = height / f.ratio + "px";
            style.width = f.width / f.ratio + "px";
            style.height = band.below + "px";
        } else if (at === "beside") {
            style.left = width / f.ratio + "px";
            style.top = "0px";
            style.width = band.beside + "px";
            style.height = f.height / f.ratio + "px";
        }
        // A band too small for the buttons (a tiny window) has none either.
        if (at && painted && (bar.scrollWidth > bar.clientWidth + 1 || bar.scrollHeight > bar.clientHeight + 1)) {
            bar.hidden = true;
            at = null;
        }
        return at;
    }

    // The picture drawn at the window's scale is shown pixel for pixel,
    // centred, or against the edge away from the command bar; any other
    // (below scale 1, above kMaxScale, or for a moment after a resize) is
    // shrunk or stretched to the largest size that fits.
    // The canvas is placed by a transform, on whole device pixels: left and
    // top are rounded to whole CSS pixels, which at most ratios fall between
    // device pixels, and the picture would be resampled.
    function layout() {
        const f = fitWindow();
        const { width, height } = pictureSize(f);
        const picture = screen.picture();
        const size = sizeFor(picture.width, picture.height, f.ratio);
        let css = size.css;
        if (picture.width !== width || picture.height !== height ||
            canvas.width !== size.store.width || canvas.height !== size.store.height) {
            const across = picture.width ? width / picture.width : 0;  // none yet: blank
            const down = picture.height ? height / picture.height : 0;
            css = { width: canvas.width * across / f.ratio, height: canvas.height * down / f.ratio };
        }
        side = placeBar(f, width, height);
        const style = canvas.style;
        style.width = css.width + "px";
        style.height = css.height + "px";
        const place = picturePlace(f, width, height, side);
        style.transform = "translate(" + place.left / f.ratio + "px, " + place.top / f.ratio + "px)";
    }

    function relayout() {
        layout();
        resized();
    }
    window.addEventListener("resize", relayout);
    window.addEventListener("orientationchange", relayout);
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
        preferredScale: () => Math.min(fitWindow().scale, kMaxScale),
        side: () => side,
        painted() {
            painted = true;
            layout();
        },
        ended() {
            ended = true;
            layout();  // no bar
        },
    };
}
