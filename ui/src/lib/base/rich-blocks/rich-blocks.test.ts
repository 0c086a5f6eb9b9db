import { expect, it } from "vitest";
import { readChart } from "./chart";
import { evaluate } from "./expression";
import { parsePartialJson } from "./partial-json";
import { readUiTree } from "./ui-tree";

it.each([
  ["-2^2", -4],
  ["2^3^2", 512],
  ["2^-1", 0.5],
  ["max(x, 1e1) % 4", 2],
  ["1/0", NaN],
  ["constructor", NaN],
  ["2 3", NaN],
  ["(1", NaN],
])("evaluates %s", (expression, value) => expect(evaluate(expression, { x: 3 })).toBe(value));

it("reads JSON that is cut off at any character", () => {
  const json =
    '{"title":"a \\"b\\" \\u00e9","ok":true,"series":[{"name":"n","values":[1.5,-20,3e2,4E+1,5E-1]}]}';
  for (let length = 1; length <= json.length; length++)
    expect(parsePartialJson(json.slice(0, length)), json.slice(0, length)).toBeTypeOf("object");
  expect(readChart(parsePartialJson(json.slice(0, -19)))?.series[0]?.values).toEqual([1.5, -2]);
});

it.each(["4E", "4E+", "4E-", "4e", "4e+"])(
  "draws the series received so far when a number is cut at %s",
  (cut) => {
    const chart = readChart(parsePartialJson(`{"kind":"line","series":[{"values":[1,2,${cut}`));
    expect(chart?.series[0]?.values).toEqual([1, 2, 4]);
  },
);

it("keeps the first 300 nodes of a tree, and none of an unknown type", () => {
  const row = { type: "row", children: [{ type: "script" }, ...Array(39).fill({ type: "divider" })] };
  expect(JSON.stringify(readUiTree(Array(10).fill(row)), ["type", "children"]).match(/"type"/g)).toHaveLength(
    300,
  );
});
