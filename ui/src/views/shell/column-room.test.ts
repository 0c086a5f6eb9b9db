import { expect, it } from "vitest";
import { foldedColumns } from "./column-room";

it.each([
  ["a wide row", ["drawer", "tasks", "preview"], ["tasks", "drawer", "preview"], 1014, []],
  [
    "a small window, the file opened last",
    ["drawer", "tasks", "preview"],
    ["tasks", "drawer", "preview"],
    634,
    ["status", "tools"],
  ],
  [
    "the files brought back, and the tasks beside them",
    ["drawer", "tasks", "preview"],
    ["tasks", "preview", "drawer"],
    634,
    ["work"],
  ],
  [
    "tasks brought back, the files beside them rather than the wider file",
    ["drawer", "tasks", "preview"],
    ["tasks", "drawer", "preview", "tasks"],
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
