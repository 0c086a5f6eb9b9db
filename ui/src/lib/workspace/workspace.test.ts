import { beforeEach, describe, expect, it, vi } from "vitest";
import { navigation, PLAIN_VIEW, useNavigation } from "@/lib/platform/navigation";
import { useProject } from "@/lib/platform/project/store";
import { useToasts } from "@/lib/base/toasts";
import {
  deferred,
  type FakeBridge,
  installFakeBridge,
  installMemoryStorage,
  installScriptedService,
} from "@/testing";
import { serveFiles } from "@/testing/fake-files";
import { suggestCompletion } from "./code-completion";
import { loadFailure } from "./file-errors";
import { fileIconName } from "./file-icons";
import { editorLanguageOf, freeName, languageOf } from "./file-names";
import { fileTree, useFileTree } from "./file-tree";
import { comparePlans, splitPlan } from "./plan-text";
import { TextFile } from "./text-file";
import { editorColumns, selectionReference } from "./text-ranges";
import { FITTED, zoomTo } from "./zoom";

let bridge: FakeBridge;
let files: Record<string, string>;
let root: string;

function enterNewProject(): void {
  root = `/${crypto.randomUUID()}`;
  useProject.setState({ project: { path: root, name: "project", trusted: true } });
}

beforeEach(() => {
  bridge = installFakeBridge();
  files = serveFiles(bridge, { "a.txt": "old" });
  useNavigation.setState(PLAIN_VIEW);
  enterNewProject();
});

describe("a text file", () => {
  async function open(inRoot = root): Promise<TextFile> {
    const file = new TextFile(inRoot, "a.txt");
    await file.load();
    return file;
  }

  it("marks only the sent text as saved, and then runs the save that was asked for meanwhile", async () => {
    const file = await open();
    const writes = [deferred(), deferred()];
    bridge.on("workspace_write_file", async ({ content }) => {
      await writes[bridge.callsOf("workspace_write_file").length - 1]?.promise;
      files["a.txt"] = String(content);
    });
    file.edit("first");
    void file.save();
    file.edit("second");
    const done = file.save();
    writes[0]?.resolve(null);
    await vi.waitFor(() => expect(file.store.getState()).toMatchObject({ saved: "first", draft: "second" }));
    writes[1]?.resolve(null);
    await done;
    expect(bridge.callsOf("workspace_write_file").map(({ content }) => content)).toEqual(["first", "second"]);
  });

  it("reports a failed save on leaving and offers the draft again, without saving it unasked", async () => {
    const file = await open();
    bridge.fail("workspace_write_file", "Path escaped workspace root");
    file.edit("precious");
    await file.leave();
    expect(useToasts.getState().toasts.at(-1)?.description).toContain("This file is outside the project.");

    serveFiles(bridge, files);
    const reopened = await open();
    await reopened.autoSave();
    expect([reopened.store.getState().draft, files["a.txt"]]).toEqual(["precious", "old"]);
    await reopened.save();
    expect(files["a.txt"]).toBe("precious");
  });

  it("never writes into the project that was opened after its own", async () => {
    const [file, ownRoot] = [await open(), root];
    file.edit("mine");
    enterNewProject();
    await file.leave();
    expect(files["a.txt"]).toBe("old");
    expect((await open(ownRoot)).store.getState().draft).toBe("mine");
  });

  it("follows the disk only while it has no edits, and tells when the disk moves on under them", async () => {
    const file = await open();
    files["a.txt"] = "the agent's";
    await file.load();
    expect(file.store.getState().draft).toBe("the agent's");
    file.edit("typed");
    files["a.txt"] = "the agent's again";
    await file.load();
    expect(file.store.getState()).toMatchObject({ draft: "typed", changedOnDisk: "changed" });
  });

  it("never saves over a change made on disk meanwhile, until the user chooses", async () => {
    const file = await open();
    file.edit("typed");
    files["a.txt"] = "the terminal's";
    await file.save();
    expect([files["a.txt"], file.store.getState().changedOnDisk]).toEqual(["the terminal's", "changed"]);
    files["a.txt"] = "another program's";
    await file.overwrite();
    expect(files["a.txt"]).toBe("another program's");
    await file.overwrite();
    expect(files["a.txt"]).toBe("typed");
    expect(file.store.getState()).toMatchObject({ saved: "typed", changedOnDisk: undefined });

    file.edit("typed more");
    files["a.txt"] = "the agent's";
    await file.save();
    file.discardDraft();
    await vi.waitFor(() =>
      expect(file.store.getState()).toMatchObject({ draft: "the agent's", saved: "the agent's" }),
    );
    expect(file.store.getState().changedOnDisk).toBeUndefined();
  });

  it("takes an identical edit made on disk as saved", async () => {
    const file = await open();
    file.edit("same");
    files["a.txt"] = "same";
    await file.save();
    expect(bridge.callsOf("workspace_write_file")).toEqual([]);
    expect(file.store.getState()).toMatchObject({ saved: "same", changedOnDisk: undefined });
  });

  it("does not bring back a file deleted outside the editor when leaving it, and keeps the edits", async () => {
    const file = await open();
    file.edit("typed");
    delete files["a.txt"];
    await file.leave();
    expect(files).toEqual({});
    expect(useToasts.getState().toasts.at(-1)?.description).toContain("It was deleted after you opened it.");
    const reopened = await open();
    expect(reopened.store.getState()).toMatchObject({ status: "ready", draft: "typed", restored: true });
    await reopened.save();
    expect(files["a.txt"]).toBe("typed");
  });

  it("offers edits kept from an earlier opening as changed on disk when the file moved on, and writes them only when asked", async () => {
    const unchanged = await open();
    unchanged.edit("typed");
    const restored = await open();
    expect(restored.store.getState()).toMatchObject({
      draft: "typed",
      restored: true,
      changedOnDisk: undefined,
    });

    files["a.txt"] = "the shell's";
    const reopened = await open();
    expect(reopened.store.getState()).toMatchObject({
      draft: "typed",
      saved: "the shell's",
      restored: true,
      changedOnDisk: "changed",
    });
    reopened.edit("typed more");
    await reopened.save();
    await reopened.leave();
    expect(files["a.txt"]).toBe("the shell's");
    const again = await open();
    expect(again.store.getState()).toMatchObject({ draft: "typed more", changedOnDisk: "changed" });
    await again.overwrite();
    expect(files["a.txt"]).toBe("typed more");
  });

  it("is not brought back by its draft after it was deleted", async () => {
    const file = await open();
    file.edit("typed");
    await fileTree.delete("a.txt");
    await file.leave();
    expect(files).toEqual({});
  });
});

describe("the file tree", () => {
  beforeEach(() => {
    const entries = ["notes.md", "notes copy.md"].map((name) => ({ path: name, name, isDir: false }));
    bridge.answer("workspace_list_tree", entries).answer("workspace_copy").answer("workspace_rename");
  });

  it("pastes a copy under a free name, and a cut entry only into another folder", async () => {
    fileTree.copy("notes.md");
    await fileTree.paste("");
    fileTree.cut("notes.md");
    await fileTree.paste("");
    expect(bridge.callsOf("workspace_copy")).toEqual([{ from: "notes.md", to: "notes copy 2.md" }]);
    expect(bridge.callsOf("workspace_rename")).toEqual([]);
    expect(freeName(".env", [".env"])).toBe(".env copy");
  });

  it("renames to a trimmed, valid name, and takes open tabs along", async () => {
    navigation.openFile("src/a.ts");
    await fileTree.rename("src", "x/y");
    expect(useFileTree.getState().problem).toBe("A name cannot contain slashes.");
    await fileTree.rename("src", " lib ");
    expect(bridge.callsOf("workspace_rename")).toEqual([{ from: "src", to: "lib" }]);
    expect(useNavigation.getState()).toMatchObject({ openTabs: ["lib/a.ts"], filesTarget: "lib/a.ts" });
  });

  it("drops a listing that answers after the project changed", async () => {
    const refreshed = fileTree.refresh();
    enterNewProject();
    await refreshed;
    expect(useFileTree.getState().listings).toEqual({});
  });
});

it("reads languages, icons and failures from names and messages", () => {
  expect([".env", "a/Dockerfile.dev", "A.TSX", ".ts", "constructor"].map(languageOf)).toEqual([
    "ini",
    "dockerfile",
    "typescript",
    undefined,
    undefined,
  ]);
  // The editor would take a ".less" or ".bat" file for its own languages, which the table leaves out.
  expect(["run.sh", "style.less", "build.bat", "notes.txt"].map(editorLanguageOf)).toEqual([
    "shell",
    "plaintext",
    "plaintext",
    "plaintext",
  ]);
  const icons = {
    iconDefinitions: {},
    fileNames: {},
    folderNames: {},
    fileExtensions: { ts: "ts", "test.ts": "test" },
  };
  expect(["a.test.ts", "a.b.ts", "constructor"].map((name) => fileIconName(icons, name))).toEqual([
    "test",
    "ts",
    "file",
  ]);
  expect(loadFailure(new Error("Path escaped workspace root"))).toBe("This file is outside the project.");
});

it("converts between the ranges of search, editor and chat", () => {
  expect(editorColumns("🍎 p🍐r", { column: 3, length: 3 })).toEqual({ startColumn: 4, endColumn: 8 });
  expect(selectionReference("a", { startLineNumber: 3, endLineNumber: 4, endColumn: 1 })).toBe("a#L3");
  expect(selectionReference("a", { startLineNumber: 3, endLineNumber: 4, endColumn: 2 })).toBe("a#L3-4");
});

it.each([
  [" + 1", " + 1"],
  [" \n", undefined],
  ["Empty response.", undefined],
  [7, undefined],
])("turns the completion %j into the suggestion %j", async (completion, suggestion) => {
  installScriptedService().answer("POST /code-complete", { completion });
  const place = { path: "/a.ts", language: "typescript", text: "x", offset: 1 };
  expect(await suggestCompletion(place, new AbortController().signal)).toBe(suggestion);
});

describe("a plan's text", () => {
  it("is split at its numbered list, whatever fenced code holds", () => {
    const markdown = "# T\n```\n1. code\n```\n1. One\n   more\n\n2. Two\n```\nx\n```\nEnd";
    expect(splitPlan(markdown)).toEqual({
      before: "# T\n```\n1. code\n```",
      items: ["One\nmore", "Two\n```\nx\n```"],
      after: "End",
    });
  });

  it("is compared line by line, with gaps for what is far from a change", () => {
    const rows = comparePlans([..."abcdefg"].join("\n"), [..."abcdXfg"].join("\n"));
    expect(rows.map((row) => `${row.kind} ${row.kind === "gap" ? row.lines : row.text}`).join()).toBe(
      "gap 2,same c,same d,removed e,added X,same f,same g",
    );
  });
});

it.each([
  ["nothing stored", undefined, undefined, {}],
  ["the old wrap key", undefined, "off", { wrap: false }],
  [
    "every field, of the kinds and values it takes",
    { wrap: false, minimap: true, tabSize: 4, fontSize: 14, whitespace: "yes", lineNumbers: 0 },
    "on",
    { wrap: false, minimap: true, tabSize: 4, fontSize: 14 },
  ],
  ["values it does not take", { tabSize: 3, fontSize: 13, aiAutocomplete: null }, undefined, {}],
  ["unreadable JSON", "{wrap", "off", { wrap: false }],
])("reads the editor preferences from %s", async (_case, stored, oldWrap, changed) => {
  const storage = installMemoryStorage();
  if (stored !== undefined)
    storage.set("zuvo.editorPrefs", typeof stored === "string" ? stored : JSON.stringify(stored));
  if (oldWrap) storage.set("zuvo.filesWrap", oldWrap);
  vi.resetModules();
  const { DEFAULT_EDITOR_PREFS, useEditorPrefs } = await import("./editor-prefs");
  expect(useEditorPrefs.getState()).toEqual({ ...DEFAULT_EDITOR_PREFS, ...changed });
});

it("zooms an image around the pointer above its fitted size, and about its centre below it", () => {
  const zoomed = zoomTo(FITTED, 2, { x: 10, y: -20 });
  expect(zoomed).toEqual({ scale: 2, x: -10, y: 20 });
  expect(zoomTo(zoomed, 4, { x: 10, y: -20 })).toEqual({ scale: 4, x: -30, y: 60 });
  expect(zoomTo(zoomed, 1, { x: 10, y: -20 })).toEqual(FITTED);
  expect(zoomTo({ scale: 0.5, x: 8, y: 4 }, 0.25, { x: 100, y: 100 })).toEqual({ scale: 0.25, x: 4, y: 2 });
  expect([zoomTo(FITTED, 100).scale, zoomTo(FITTED, 0.01).scale]).toEqual([8, 0.25]);
});
