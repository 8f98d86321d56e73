// SPDX-License-Identifier: MIT
// The figure's address (app/web/page/figure_link.mjs): the code after its
// "#", and the start figure's clean address.
import assert from "node:assert/strict";
import { addressFor, codeOfAddress } from "../../../app/web/page/figure_link.mjs";

const page = "https://school.example/geometry/twocircles.html";
const cases = [
    [page, ""],
    [page + "#1R5D3A", "1R5D3A"],
    [page + "#", ""],
    ["file:///home/t/twocircles.html?x=1#1W", "1W"],
];
for (const [href, code] of cases) {
    assert.equal(codeOfAddress(href), code, href);
}
assert.equal(addressFor(page, "1R5D3A"), page + "#1R5D3A");
assert.equal(addressFor(page + "#1R5", "1R6"), page + "#1R6");
assert.equal(addressFor(page + "#1R5", "1"), page);
assert.equal(addressFor(page + "#1R5", ""), page);
assert.equal(addressFor(page + "?lesson=3#1R5", "1L"), page + "?lesson=3#1L");
console.log("figure_link: all checks passed");
