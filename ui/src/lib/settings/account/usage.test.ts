import { expect, test } from "vitest";
import { formatCost } from "./usage";

test.each([
  [15_000, "$0.0150"],
  [0, "$0.0000"],
  [49, "<$0.0001"],
  [50, "$0.0001"],
  [12_345_678_900, "$12,345.6789"],
])("a cost of %i millionths of a dollar reads %s", (micros, text) => {
  expect(formatCost(micros)).toBe(text);
});
