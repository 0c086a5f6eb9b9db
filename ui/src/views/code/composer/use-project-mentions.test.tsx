import { renderHook } from "@testing-library/react";
import { expect, it } from "vitest";
import { installFakeBridge } from "@/testing";
import { useProjectMentions } from "./use-project-mentions";

it("finds a file that was made after the last search", async () => {
  const bridge = installFakeBridge();
  const tree = [{ path: "a.ts", name: "a.ts", isDir: false, depth: 1 }];
  bridge.on("workspace_list_tree", () => [...tree]);
  const source = renderHook(() => useProjectMentions("/project")).result.current!;
  expect((await source.search("")).map((item) => item.id)).toEqual(["a.ts"]);
  tree.push({ path: "b.ts", name: "b.ts", isDir: false, depth: 1 });
  expect((await source.search("b")).map((item) => item.id)).toEqual(["b.ts"]);
  expect(source.isKnownPath("b.ts")).toBe(true);
});
