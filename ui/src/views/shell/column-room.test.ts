import { expect, it } from "vitest";
import { foldedColumns } from "./column-room";

// The drawer opened a file; the tasks are open beside them.
const WITH_A_FILE = ["drawer", "tasks", "preview"] as const;
// Room for two columns, or for a file and one other.
const SMALL_WINDOW = 1000;

it.each([
  ["a wide row", WITH_A_FILE, ["tasks", "drawer", "preview"], 1200, []],
  [
    "a small window, the file opened last and the files beside it",
    WITH_A_FILE,
    ["tasks", "drawer", "preview"],
    SMALL_WINDOW,
    ["status"],
  ],
  [
    "the tasks brought back beside the file",
    WITH_A_FILE,
    ["tasks", "drawer", "preview", "tasks"],
    SMALL_WINDOW,
    ["tools"],
  ],
  [
    "the files brought back, the tasks beside them rather than the wider file",
    WITH_A_FILE,
    ["drawer", "preview", "tasks", "drawer"],
    SMALL_WINDOW,
    ["work"],
  ],
  ["two columns without a file", ["drawer", "tasks"], ["drawer", "tasks"], SMALL_WINDOW, []],
  [
    "a column's panel brought forward raises its column",
    ["terminal", "drawer", "tasks"],
    ["terminal", "drawer", "tasks", "terminal"],
    SMALL_WINDOW,
    ["tools"],
  ],
  [
    "a panel never raised counts as the oldest",
    ["browser", "tasks", "terminal"],
    ["tasks", "terminal"],
    SMALL_WINDOW,
    ["tools"],
  ],
  [
    "a file beside the drawer that opened it, in a window of the first size",
    ["drawer", "preview"],
    ["drawer", "preview"],
    860,
    [],
  ],
  [
    "a window 900 pixels wide beside the sidebar, which has room for one",
    ["terminal", "browser", "tasks"],
    ["terminal", "browser", "tasks"],
    640,
    ["work", "tools"],
  ],
  ["one column however narrow", ["drawer"], ["drawer"], 200, []],
] as const)("folds in %s", (_, open, raised, width, folded) =>
  expect(foldedColumns([...open], [...raised], width)).toEqual(folded),
);
