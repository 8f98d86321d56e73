// SPDX-License-Identifier: MIT
// Which of the screen's lines stay as they change (app/web/page/reading.mjs),
// so that a screen reader is told only the new ones.
import assert from "node:assert/strict";
import { keptLines } from "../../../app/web/page/reading.mjs";

const menu = ["２つの円が交わり…", "矢印キーと…", "（終了＝１、最初へ＝９、助言＝３、補助線＝５）"];
const question = "線分ＰＱと線分Ｐ’Ｑ’について言えそうなことは何でしょう。";
const prompt = "終了しますか。（Ｙ＝１，はじめに＝９）";
// [before, after, for each line after: the line kept for it, or -1: new]
const cases = [
    [[], menu, [-1, -1, -1]],
    [menu, [...menu, question], [0, 1, 2, -1]],  // after 3: only the question is new
    [[...menu, question], menu, [0, 1, 2]],      // nothing new
    [[...menu, question], [...menu, prompt], [0, 1, 2, -1]],
    [menu, [prompt, ...menu], [-1, 0, 1, 2]],
    [menu, [menu[0], prompt, menu[2]], [0, -1, 2]],
    [[prompt], [], []],
    [["a", "a"], ["a"], [0]],  // the same line twice: one kept
    [["a", "b", "a"], ["b", "a", "b"], [1, 2, -1]],
];
for (const [before, after, kept] of cases) {
    assert.deepEqual(keptLines(before, after), kept, JSON.stringify({ before, after }));
}
console.log("reading: all cases pass");
