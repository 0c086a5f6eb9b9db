import { expect, it, vi } from "vitest";
import { githubOrigin } from "@/lib/workspace/github/project-facts";
import { fingerprint } from "@/lib/base/fingerprint";
import { isValidRepoName } from "@/lib/workspace/github/api";
import { defaultTitle, pendingChanges, recordSent } from "@/lib/workspace/github/ledger";
import { IpcError } from "@/lib/platform/ipc";
import { useProject } from "@/lib/platform/project/store";
import { deferred, installFakeBridge } from "@/testing";
import { branchCreationFailure, cleanBranchName, cleanBranchNameAsTyped } from "./branches";
import { treeRows } from "./change-rows";
import { isValidAuthor } from "./author";
import { commitMessageRequest } from "./commit-message";
import { gitStore, isChangedPath, locateInRepo, NO_REMOTE, remoteFailure, useGit } from "./store";

it("runs git once for refreshes that overlap, and once more after an action", async () => {
  useProject.setState({ project: { path: "/project", name: "project", trusted: true } });
  const poll = deferred();
  const bridge = installFakeBridge()
    .answer("git_repos", [{ path: "", name: "project" }])
    .answer("git_stage");
  bridge.on("git_status", () => poll.promise);
  void gitStore.refresh();
  void gitStore.refresh();
  await vi.waitFor(() => expect(bridge.callsOf("git_status")).toHaveLength(1));

  const staging = gitStore.stage(["a"], "");
  const entries = [
    { path: "a", index: "A", worktree: "M" },
    { path: "b", index: "?", worktree: "?" },
  ];
  bridge.answer("git_status", { entries });
  poll.resolve({ entries: [] });
  await staging;
  expect(bridge.callsOf("git_status")).toHaveLength(2);
  expect(useGit.getState().byRepo[""]).toEqual({
    staged: [{ path: "a", status: "A" }],
    changes: [
      { path: "a", status: "M" },
      { path: "b", status: "U" },
    ],
    loading: false,
  });
});

it("reads a repository found for the first time as loading until its status comes", async () => {
  useProject.setState({ project: { path: "/project", name: "project", trusted: true } });
  useGit.setState({ repos: [], byRepo: {}, discovered: false }, true);
  const status = deferred();
  const bridge = installFakeBridge().answer("git_repos", [{ path: "", name: "project" }]);
  bridge.on("git_status", () => status.promise);
  const refreshed = gitStore.refresh();
  await vi.waitFor(() => expect(useGit.getState().byRepo[""]).toMatchObject({ loading: true }));
  status.resolve({ entries: [] });
  await refreshed;
  expect(useGit.getState().byRepo[""]).toMatchObject({ loading: false, changes: [] });
});

it("counts a file as changed when either path ends in the other", () => {
  const changed = new Set(["src/a.ts", "./lib\\b.ts"]);
  for (const path of ["src/a.ts", "app/src/a.ts", "a.ts", "lib/b.ts", ".\\lib\\b.ts"])
    expect(isChangedPath(path, changed), path).toBe(true);
  for (const path of ["rc/a.ts", "src/a.tsx", "b.ts.bak"])
    expect(isChangedPath(path, changed), path).toBe(false);
});

it("finds a file's innermost repository", () => {
  const repos = ["", "libs/x"].map((path) => ({ path, name: path }));
  expect(locateInRepo(repos, "libs/x/a.c")).toEqual({ repo: "libs/x", path: "a.c" });
  expect(locateInRepo(repos, "libs/xy/a.c")).toEqual({ repo: "", path: "libs/xy/a.c" });
  expect(locateInRepo(repos.slice(1), "a.c")).toBeUndefined();
});

it("joins folders that hold only one folder in the tree of changes", () => {
  const changes = ["z", "a/b/c/1", "a/b/2", "nested/"].map((path) => ({ path, status: "M" as const }));
  const rows = treeRows(changes, ["a/b/c"]).map(
    (row) => `${row.level} ${"change" in row ? row.change.path : row.label}`,
  );
  expect(rows).toEqual(["0 a/b", "1 c", "1 a/b/2", "0 nested/", "0 z"]);
});

it("cleans a branch's name, and knows git's words for one that exists", () => {
  expect([" my new feature! ", "-/a//b..c/."].map(cleanBranchName)).toEqual(["my-new-feature", "a/b.c"]);
  // As typed, an end that the next key may make part of the name is kept, and nothing else that is not sent.
  expect([" my new ", "feature/", "feature/ü", "a..", "é  x"].map(cleanBranchNameAsTyped)).toEqual([
    "my-new ",
    "feature/",
    "feature/",
    "a.",
    "x",
  ]);
  expect(branchCreationFailure("fatal: a branch named 'x' already exists")).toBe(
    "That branch already exists.",
  );
});

it("shares the patch among the files that are no noise", () => {
  const staged = [..."0123456789", "Cargo.lock", "web/dist/a.js"].map((path) => ({
    path,
    plus: 1,
    minus: 0,
    diff: "x".repeat(9000),
  }));
  const { files, patch } = commitMessageRequest(staged);
  expect(files).toHaveLength(12);
  expect(patch).toBe(
    Array(10)
      .fill(`${"x".repeat(4720)}\n… (0 more lines in this file)`)
      .join("\n"),
  );
});

it.each([
  ['[remote "origin"]\n\turl = git@github.com:ada/pear.git', "ada/pear"],
  [
    '[remote "up"]\nurl = git@github.com:a/b\n[remote "origin"]\nurl = https://me@GitHub.com:443/ada/pear/',
    "ada/pear",
  ],
  ['[remote "origin"]\nurl = https://github.com.example.test/ada/pear', undefined],
  ["url = git@github.com:ada/pear.git", undefined],
])("reads the origin in %j", (config, origin) => expect(githubOrigin(config)).toBe(origin));

it("fingerprints a text as the ledgers already stored do: cyrb53's two halves, then its length", () => {
  expect(["hello", "", "😀a"].map(fingerprint)).toEqual([
    "bfb06f3a63cd7226:5",
    "488bdcb81aee8d83:0",
    "84baca336b5e0492:3",
  ]);
});

it("takes a repository name of ASCII letters, digits, dots, underscores and hyphens, and not only dots", () => {
  const names = [
    "pear",
    " my_app-2.0 ",
    "a".repeat(100),
    ".",
    "..",
    "...",
    "my app",
    "päron",
    "",
    "a".repeat(101),
  ];
  expect(names.filter(isValidRepoName)).toEqual(["pear", " my_app-2.0 ", "a".repeat(100), "..."]);
});

it("names a set of changes by its files", () => {
  const titles = [[], ["src/a.ts"], ["a.ts", "docs/b.md"], ["a.ts", "b.ts", "c/d.ts"]].map(defaultTitle);
  expect(titles).toEqual([
    "Changes from Zuvo",
    "Update a.ts",
    "Update a.ts and b.md",
    "Update a.ts and 2 more files",
  ]);
});

it("sends again only what changed since it went to the same branch", () => {
  const sent = { additions: [{ path: "a", contents: "one" }], deletions: ["b"] };
  const edited = { additions: [{ path: "a", contents: "two" }], deletions: [] };
  const ledger = recordSent(undefined, "ada/pear", sent, { branchName: "first", prUrl: "url" });
  expect(pendingChanges(sent, ledger)).toEqual({ additions: [], deletions: [] });
  expect(pendingChanges(edited, ledger)).toEqual(edited);
  const restarted = recordSent(ledger, "ada/pear", edited, { branchName: "second" });
  expect([restarted.files, restarted.prUrl]).toEqual([{ a: fingerprint("two") }, undefined]);
});

it("says that no remote is set up where git only says that origin is no repository", () => {
  const gitSays = "'origin' does not appear to be a git repository Could not read from remote repository.";
  const missing = new IpcError(gitSays, "Internal", "no_remote");
  const unreachable = new IpcError(gitSays, "Internal");
  expect(remoteFailure(missing)).toEqual(new Error(NO_REMOTE));
  expect(remoteFailure(unreachable)).toBe(unreachable);
});

it.each([
  ["a plain name and address", "Ada Lovelace", "ada@example.test", true],
  ["a name of 100 bytes in 50 characters", "é".repeat(50), "ada@example.test", true],
  ["a name of 102 bytes in 51 characters", "é".repeat(51), "ada@example.test", false],
  [
    "100 bytes inside white space that the back end trims",
    ` ${"a".repeat(100)}\u0085`,
    "ada@example.test",
    true,
  ],
  ["a tab in the name", "Ada\tLovelace", "ada@example.test", false],
  ["a C1 control character in the name", "Ada\u009b", "ada@example.test", false],
  ["angle brackets in the name", "Ada <x>", "ada@example.test", false],
  ["a blank name", "  ", "ada@example.test", false],
  ["an address of 265 bytes in 139 characters", "Ada", `${"é".repeat(126)}@example.test`, false],
  ["an address of 254 bytes", "Ada", `${"e".repeat(241)}@example.test`, true],
  ["a control character in the address", "Ada", "ada\u0001@example.test", false],
  ["two at signs", "Ada", "ada@@example.test", false],
])("takes an author only as the back end does: %s", (_case, name, email, valid) => {
  expect(isValidAuthor({ name, email })).toBe(valid);
});
