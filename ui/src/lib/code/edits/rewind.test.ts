import { beforeEach, expect, it, vi } from "vitest";
import { useGit } from "@/lib/workspace/git/store";
import { useProject } from "@/lib/platform/project/store";
import { type FakeBridge, installFakeBridge } from "@/testing";
import { serveFiles } from "@/testing/fake-files";
import { useEditReview } from "./review";
import { type Edit, rewindEdits, undoEdit } from "./rewind";

const NO_NEWLINE = "\\ No newline at end of file\n";
const edit = (diff: string, path = "f", at = 1): Edit => ({ id: `${path}-${at}`, path, diff, at });

let bridge: FakeBridge;
beforeEach(() => {
  bridge = installFakeBridge();
  useEditReview.setState({}, true);
});

it.each([
  ["a CRLF file", "a\r\nB\r\nc\r\n", "@@ -1,3 +1,3 @@\n a\n-b\n+B\n c\n", "a\r\nb\r\nc\r\n"],
  ["mixed endings", "a\nB\r\nc\n", "@@ -2 +2 @@\n-b\r\n+B\r\n", "a\nb\r\nc\n"],
  ["a plain line among CRLF ones", "a\r\nB\n", "@@ -1,2 +1,2 @@\n a\r\n-b\n+B\n", "a\r\nb\n"],
  ["a hunk that has moved", "new\na\nB\n", "@@ -1,2 +1,2 @@\n a\n-b\n+B\n", "new\na\nb\n"],
  ["lines that look like headers", "++ i\n", "--- a/f\n+++ b/f\n@@ -1 +1 @@\n--- note\n+++ i\n", "-- note\n"],
  ["a final line break that was added", "a\n", `@@ -1 +1 @@\n-a\n${NO_NEWLINE}+a\n`, "a"],
  ["a final line break that was removed", "a", `@@ -1 +1 @@\n-a\n+a\n${NO_NEWLINE}`, "a\n"],
  ["an emptied file", "", `@@ -1,2 +0,0 @@\n-a\n-b\n${NO_NEWLINE}`, "a\nb"],
  ["a deleted file", undefined, "--- a/f\n+++ /dev/null\n-a\n-b", "a\nb\n"],
  ["a created file", "a\n", "--- /dev/null\n+++ b/f\n@@ -0,0 +1 @@\n+a\n", undefined],
])("undoes %s byte for byte", async (_, now, diff, before) => {
  const files = serveFiles(bridge, now === undefined ? {} : { f: now });
  expect(await undoEdit(edit(diff, "/project/f"))).toEqual({ restored: ["f"] });
  expect(files.f).toBe(before);
});

it.each([
  [
    "changed by hand",
    "mine\n",
    "@@ -1 +1 @@\n-a\n+b\n",
    "The file changed since this edit, so it was not undone.",
  ],
  [
    "whose lines occur twice",
    "x\nb\nb\n",
    "@@ -1 +1 @@\n-a\n+b\n",
    "The file changed since this edit, so it was not undone.",
  ],
  ["made again", "new\n", "@@ -1 +0,0 @@\n-a\n", "The file exists again, so it was not restored."],
  [
    "whose diff was cut",
    "b\n",
    "@@ -1 +1 @@\n-a\n+b\n… +300 −1 lines in 9 hunks; 6 hunks omitted\n",
    "This edit is too large to undo from here.",
  ],
])("leaves a file %s untouched", async (_, now, diff, problem) => {
  const files = serveFiles(bridge, { f: now });
  expect(await undoEdit(edit(diff))).toEqual({ restored: [], problem });
  expect(files).toEqual({ f: now });
});

it("reads git again once an undo has changed a file, so that its changed mark goes", async () => {
  useProject.setState({ project: { path: "/project", name: "project", trusted: true } });
  useGit.setState({ repos: [{ path: "", name: "project" }], discovered: true });
  bridge.answer("git_status", { branch: "main", upstream: null, ahead: 0, behind: 0, entries: [] });
  serveFiles(bridge, { f: "b\n" });
  await undoEdit(edit("@@ -1 +1 @@\n-a\n+b\n"));
  await vi.waitFor(() => expect(bridge.callsOf("git_status")).toEqual([{ repo: "" }]));
});

it("does not take a file that it cannot read for a missing one", async () => {
  const files = serveFiles(bridge, {});
  bridge.fail("workspace_read_file", "stream did not contain valid UTF-8");
  expect((await undoEdit(edit("@@ -1 +0,0 @@\n-a\n"))).problem).toBe("stream did not contain valid UTF-8");
  expect(files).toEqual({});
});

it("rewinds newest first, and each file of a patch that spans several", async () => {
  const files = serveFiles(bridge, { made: "two\n", changed: "b\n" });
  const patch =
    "--- /dev/null\n+++ b/made\n+one\n--- a/changed\n+++ b/changed\n@@ -1 +1 @@\n-a\n+b\n\n--- a/gone\n+++ /dev/null\n-old";
  await rewindEdits([edit(patch, "made", 1), edit("@@ -1 +1 @@\n-one\n+two\n", "made", 2)]);
  expect(files).toEqual({ changed: "a\n", gone: "old\n" });
});

it("writes nothing when one file conflicts, and owns up to what it wrote before a failure", async () => {
  const diff = "@@ -1 +1 @@\n-a\n+b\n";
  const edits = [edit(diff, "x", 2), edit(diff, "y", 1)];
  const files = serveFiles(bridge, { x: "b\n", y: "mine\n" });
  expect((await rewindEdits(edits)).problem).toMatch(/^y: The file changed/);
  expect(files.x).toBe("b\n");

  files.y = "b\n";
  bridge.on("workspace_write_file", ({ path }) => path === "y" && Promise.reject("disk full"));
  expect(await rewindEdits(edits)).toEqual({ restored: ["x"], problem: "disk full" });
  expect(useEditReview.getState()).toEqual({ "x-2": "undone" });
});
