import { beforeEach, expect, it } from "vitest";
import { type FakeBridge, installFakeBridge } from "@/testing";
import { OUTSIDE_PROJECT, openInTarget, projectAbsolutePath, projectRelativePath } from "./paths";

const REVEAL = "plugin:opener|reveal_item_in_dir";

let bridge: FakeBridge;
beforeEach(() => {
  bridge = installFakeBridge();
});

it.each([
  ["/project/", "/project//src/./a.ts", "src/a.ts"],
  ["/project", "src/a.ts", "src/a.ts"],
  ["/project", "/project-secrets/key", undefined],
  ["/project", "/project/../etc/passwd", undefined],
  ["/project", "src/../../x", undefined],
  ["/project", "/project", undefined],
  ["/project", "  ", undefined],
  [undefined, "src/a.ts", undefined],
])("resolves %j and %j to %j, never a path outside the project", (root, path, relative) => {
  expect(projectRelativePath(root, path)).toBe(relative);
  expect(projectAbsolutePath(root, path)).toBe(relative && `/project/${relative}`);
});

it("opens only files of the project, and names the program that failed to open one", async () => {
  expect(await openInTarget("/project", "../notes.txt", "folder")).toBe(OUTSIDE_PROJECT);
  expect(bridge.callsOf(REVEAL)).toEqual([]);

  bridge.answer(REVEAL);
  expect(await openInTarget("/project", "src/a.ts", "folder")).toBeUndefined();
  expect(bridge.callsOf(REVEAL)).toEqual([{ paths: ["/project/src/a.ts"] }]);

  bridge.fail("plugin:opener|open_url", "no handler for cursor://");
  expect(await openInTarget("/project", "src/a.ts", "cursor")).toBe(
    "Could not open Cursor. Is it installed?",
  );
});
