// SPDX-License-Identifier: MIT
// The screen's text for a screen reader: the lines the screen shows, in a
// visually hidden live region, and the figure's description, which the
// picture's aria-describedby points to.
export function createReading(region, description) {
    return {
        show(text, figure) {
            if (region.textContent !== text) {
                region.textContent = text;
            }
            description.textContent = figure;
        },
    };
}
