import { expect, it } from "vitest";
import { foldedColumns } from "./column-room";

it.each([
  ["a wide row", ["drawer", "tasks", "preview"], ["tasks", "drawer", "preview"], 1014, []],
  [
    "a small window, the file opened last and the files beside it",
    ["drawer", "tasks", "preview"],
    ["tasks", "drawer", "preview"],
    634,
    ["status"],
  ],
  [
    "the tasks brought back beside the file",
    ["drawer", "tasks", "preview"],
    ["tasks", "drawer", "preview", "tasks"],
    634,
    ["tools"],
  ],
  [
    "the files brought back, the tasks beside them rather than the wider file",
    ["drawer", "tasks", "preview"],
    ["drawer", "preview", "tasks", "drawer"],
    634,
    ["work"],
  ],
  ["two columns without a file", ["drawer", "tasks"], ["drawer", "tasks"], 634, []],
  [
    "a column's panel brought forward raises its column",
    ["terminal", "drawer", "tasks"],
    ["terminal", "drawer", "tasks", "terminal"],
    634,
    ["tools"],
  ],
  [
    "a panel never raised counts as the oldest",
    ["browser", "tasks", "terminal"],
    ["tasks", "terminal"],
    634,
    ["tools"],
  ],
  ["one column however narrow", ["drawer"], ["drawer"], 200, []],
] as const)("folds in %s", (_, open, raised, width, folded) =>
  expect(foldedColumns([...open], [...raised], width)).toEqual(folded),
);
