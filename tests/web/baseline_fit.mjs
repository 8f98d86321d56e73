// SPDX-License-Identifier: MIT
// The baseline pages' start: their canvas sized and laid out as the page
// sizes its own (app/web/page/geometry.mjs), at the device size the program
// draws at in the viewport; the script after it has width, height, ratio and
// canvas.
export const kFitCanvas = `var view = window.visualViewport, ratio = window.devicePixelRatio || 1;
var w = Math.floor(view.width * view.scale * ratio + 1e-6), h = Math.floor(view.height * view.scale * ratio + 1e-6);
var scale = Math.max(1, Math.min(w / 640, h / 430));
var canvas = document.getElementById("screen"), width = Math.round(640 * scale), height = Math.round(430 * scale);
canvas.width = width; canvas.height = height;
canvas.style.width = width / ratio + "px"; canvas.style.height = height / ratio + "px";
`;
