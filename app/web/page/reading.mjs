// SPDX-License-Identifier: MIT
// The screen's text for a screen reader: the lines the screen shows, a
// node each, in a visually hidden polite live region, and the figure's
// description, which the picture's aria-describedby points to. A line that
// stays keeps its node, so that a reader speaks only the lines that came.

// How to go from the lines `before` to `after`, keeping the most lines in
// their order (a longest common subsequence): for each line of `after`, the
// index in `before` of the line kept for it, or -1 for a new one.
export function keptLines(before, after) {
    const n = before.length, m = after.length;
    const longest = [];
    for (let i = 0; i <= n; ++i) {
        longest.push(new Array(m + 1).fill(0));
    }
    for (let i = n - 1; i >= 0; --i) {
        for (let j = m - 1; j >= 0; --j) {
            longest[i][j] = before[i] === after[j] ? longest[i + 1][j + 1] + 1
                                                   : Math.max(longest[i + 1][j], longest[i][j + 1]);
        }
    }
    const kept = new Array(m).fill(-1);
    for (let i = 0, j = 0; i < n && j < m;) {
        if (before[i] === after[j]) {
            kept[j++] = i++;
        } else if (longest[i + 1][j] >= longest[i][j + 1]) {
            ++i;
        } else {
            ++j;
        }
    }
    return kept;
}

export function createReading(region, description) {
    let lines = [];
    let nodes = [];
    return {
        show(text, figure) {
            const next = text ? text.split("\n") : [];
            const kept = keptLines(lines, next);
            const keep = new Set(kept);
            nodes.forEach((node, i) => {
                if (!keep.has(i)) {
                    node.remove();
                }
            });
            let after = null;  // the node the next line goes after
            nodes = next.map((line, j) => {
                let node;
                if (kept[j] >= 0) {
                    node = nodes[kept[j]];
                } else {
                    node = document.createElement("div");
                    node.textContent = line;
                    region.insertBefore(node, after ? after.nextSibling : region.firstChild);
                }
                after = node;
                return node;
            });
            lines = next;
            if (description.textContent !== figure) {
                description.textContent = figure;
            }
        },
        // Nothing more to read: the notice says the rest.
        clear() {
            this.show("", description.textContent);
        },
    };
}
