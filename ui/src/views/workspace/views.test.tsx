import { act, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { beforeEach, describe, expect, it, onTestFinished, vi } from "vitest";
import { gitStore, useGit } from "@/lib/workspace/git/store";
import { useGithubConnection } from "@/lib/workspace/github/connection";
import { useProjectGitFacts } from "@/lib/workspace/github/project-facts";
import { isDockOpen, navigation, useNavigation } from "@/lib/platform/navigation";
import { useProject } from "@/lib/platform/project/store";
import { showPlan } from "@/lib/code/run/view-requests";
import { sessionStore } from "@/lib/session";
import {
  deferred,
  type FakeBridge,
  installFakeBridge,
  installScriptedService,
  type ScriptedService,
} from "@/testing";
import { recordRun } from "@/testing/scripted-run";
import { installShortcuts } from "@/lib/shell/shortcuts";
import { setDiffMode } from "@/lib/workspace/editor-prefs";
import { NewProjectDialog } from "@/views/code/project/NewProjectDialog";
import { ChangesView } from "./diff/ChangesView";
import { GitDiffView } from "./diff/GitDiffView";
import { FileView } from "./editor/FileView";
import { FilesDrawer } from "./files/FilesDrawer";
import { SourceControlDrawer } from "./git/SourceControlDrawer";
import { PlanPanel } from "./plan/PlanPanel";
import { SearchDrawer } from "./search/SearchDrawer";
import { TabStrip } from "./TabStrip";

const PEAR = {
  installationId: 1,
  repoId: 2,
  owner: "ada",
  name: "pear",
  fullName: "ada/pear",
  private: true,
  defaultBranch: "main",
};

let bridge: FakeBridge;
let service: ScriptedService;
let id: string;

const press = async (name: string | RegExp) => userEvent.click(await screen.findByRole("button", { name }));
const gitStatus = (...staged: string[]) => ({
  branch: "main",
  upstream: "origin/main",
  ahead: 0,
  behind: 0,
  entries: staged.map((path) => ({ path, index: "M", worktree: " " })),
});

beforeEach(() => {
  id = crypto.randomUUID();
  service = installScriptedService();
  bridge = installFakeBridge()
    .answer("git_repos", [{ path: "", name: "project" }])
    .answer("git_status", gitStatus("a.ts"))
    .answer("git_identity", { name: "Ada", email: "ada@example.test" });
  useGit.setState({ repos: [], byRepo: {}, discovered: false }, true);
  useGithubConnection.setState(useGithubConnection.getInitialState());
  useProject.setState({ project: { path: `/${id}`, name: "project", trusted: true } });
  navigation.showConversation(id);
});

it("draws only the visible part of a long diff, with lines that look like headers", async () => {
  const diff = `--- a/a.sql\n+++ b/a.sql\n@@ -1,10001 +1,10001 @@\n--- note\n+++ i\n${" same\n".repeat(10_000)}`;
  bridge.answer("git_file_diff", { diff, plus: 1, minus: 1 });
  navigation.show("diff", { diffPath: "a.txt" });
  render(<GitDiffView />);
  await screen.findByText("-- note");
  screen.getByText("++ i");
  expect(screen.getAllByText("same").length).toBeLessThan(100);
});

it("draws the middle that a long diff lost as a cut, numbers no line after it, and says so above", async () => {
  const cut = "[… 5000 bytes omitted from the middle of the output …]";
  const diff = `diff --git a/big b/big\n@@ -0,0 +1,900 @@\n+one\n+two\n${cut}\n+eight hundred\n`;
  bridge.answer("git_file_diff", { diff, plus: 900, minus: 0 });
  navigation.show("diff", { diffPath: "big" });
  render(<GitDiffView />);
  expect(await screen.findByRole("separator")).toHaveTextContent(
    "5,000 bytes of this diff are not shown here",
  );
  const numbers = [...document.querySelectorAll(".diff-side")].map(
    (row) =>
      `${row.querySelector(".diff-number")?.textContent}:${row.querySelector(".diff-text")?.textContent}`,
  );
  expect(numbers).toEqual(["1:one", "2:two", ":eight hundred"]);
  screen.getByText("+900");
  screen.getByText("Diff cut");
});

describe("a diff that reached the back end's cap draws the end it lost as a cut", () => {
  const long = (letter: string) => letter.repeat(1_100_000);
  const omitted = "[… 5000 bytes omitted from the middle of the output …]";
  it.each([
    [
      "its header tells how many lines",
      `@@ -0,0 +1,5 @@\n+${long("x")}\n+${long("y")}\n`,
      ["The last 3 lines of this diff are not shown here"],
    ],
    [
      "a modified file's header tells how many lines of each side",
      `@@ -1,1000 +1,1200 @@\n-${long("x")}\n+${long("y")}\n`,
      ["At least 999 old and 1,199 new lines of this diff are not shown here"],
    ],
    [
      "a deleted file's header tells how many lines",
      `@@ -1,7 +0,0 @@\n-${long("x")}\n-${long("y")}\n`,
      ["The last 5 lines of this diff are not shown here"],
    ],
    [
      "after a cut in its middle",
      `@@ -0,0 +1,900 @@\n+one\n${omitted}\n+${long("x")}\n+${long("y")}\n`,
      ["5,000 bytes of this diff are not shown here", "The rest of this diff is not shown here"],
    ],
  ])("%s", async (_case, body, cuts) => {
    bridge.answer("git_file_diff", { diff: `diff --git a/big b/big\n${body}`, plus: 900, minus: 0 });
    navigation.show("diff", { diffPath: "big" });
    render(<GitDiffView />);
    await waitFor(() => expect(screen.getAllByRole("separator").map((row) => row.textContent)).toEqual(cuts));
    screen.getByText("Diff cut");
  });

  it("draws no end cut for a diff below the cap", async () => {
    bridge.answer("git_file_diff", {
      diff: "diff --git a/a b/a\n@@ -1,9 +1,9 @@\n-old\n+new\n",
      plus: 1,
      minus: 1,
    });
    navigation.show("diff", { diffPath: "a.ts" });
    render(<GitDiffView />);
    await screen.findByText("new");
    expect(screen.queryByRole("separator")).toBeNull();
  });
});

it("closes a file's diff once its change is committed, back to the run", async () => {
  bridge.answer("git_file_diff", { diff: "@@ -1 +1 @@\n-old\n+new\n", plus: 1, minus: 1 });
  navigation.show("diff", { diffPath: "a.ts" });
  render(<GitDiffView />);
  await screen.findByText("new");
  bridge.answer("git_status", gitStatus());
  await act(() => gitStore.refresh(false));
  await waitFor(() => expect(useNavigation.getState().screen).toBe("run"));
});

it("names the file view's close button for what it does", async () => {
  navigation.openFolder("");
  render(<FileView />);
  await screen.findByRole("button", { name: "Close editor" });
});

it("leaves a diff where the user scrolled it when the window's focus reads it again", async () => {
  const diffAt = (line: number) => `@@ -1,40 +1,40 @@\n${" same\n".repeat(line)}-old\n+new\n`;
  bridge.answer("git_file_diff", { diff: diffAt(10), plus: 1, minus: 1 });
  navigation.show("diff", { diffPath: "a.ts" });
  render(<GitDiffView />);
  const scroller = await screen.findByRole("region", { name: "Changes to a.ts" });
  await waitFor(() => expect(scroller.scrollTop).toBeGreaterThan(0));
  scroller.scrollTop = 0;
  bridge.answer("git_file_diff", { diff: diffAt(20), plus: 1, minus: 1 });
  act(() => void window.dispatchEvent(new Event("focus")));
  await waitFor(() => expect(bridge.callsOf("git_file_diff")).toHaveLength(2));
  await screen.findAllByText("same");
  await act(() => new Promise((settle) => setTimeout(settle)));
  expect(scroller.scrollTop).toBe(0);
});

it("draws a narrow patch in the layout that the toggle shows", async () => {
  class Narrow {
    constructor(private readonly report: ResizeObserverCallback) {}
    observe = () => this.report([{ contentRect: { width: 500 } } as ResizeObserverEntry], this as never);
    disconnect() {}
  }
  vi.stubGlobal("ResizeObserver", Narrow);
  onTestFinished(() => void vi.unstubAllGlobals());
  useProject.setState({ project: { path: "/project", name: "project", trusted: true } });
  setDiffMode("split");
  recordRun(id)
    .start("1", "edit_file", { path: "a.ts" })
    .end("1", { diff: "@@ -1 +1 @@\n-old\n+new\n", path: "a.ts", plus: 1, minus: 1 })
    .complete();
  navigation.show("changes");
  render(<ChangesView />);
  await waitFor(() => expect(document.querySelector(".diff-pair")).not.toBeNull());
  expect(screen.getByRole("radio", { name: "Split" })).toBeChecked();
});

it.each([
  ["lib.rs", "fn main() {}", ".hljs-keyword", "fn"],
  ["main.cpp", "#include <vector>", ".hljs-meta", "#include <vector>"],
  ["Main.kt", "val pear = 1", ".hljs-keyword", "val"],
  ["deploy.yaml", "name: pear", ".hljs-attr", "name:"],
])("colours a line of %s in its own language", async (path, line, colour, coloured) => {
  bridge.answer("git_file_diff", { diff: `@@ -1 +1 @@\n-x\n+${line}\n`, plus: 1, minus: 1 });
  navigation.show("diff", { diffPath: path });
  render(<GitDiffView />);
  await waitFor(() =>
    expect([...document.querySelectorAll(colour)].map((span) => span.textContent)).toContain(coloured),
  );
});

it("opens a changed file again each time it is picked elsewhere, after the user folded it", async () => {
  useProject.setState({ project: { path: "/project", name: "project", trusted: true } });
  recordRun(id)
    .start("1", "edit_file", { path: "a.ts" })
    .end("1", { diff: "@@ -1 +1 @@\n-old\n+new\n", path: "a.ts", plus: 1, minus: 1 })
    .complete();
  const scrolled = vi.spyOn(Element.prototype, "scrollIntoView");
  onTestFinished(() => scrolled.mockRestore());
  const pick = () => act(() => navigation.show("changes", { focusedChange: { path: "a.ts" } }));
  pick();
  render(<ChangesView />);
  const row = await screen.findByRole("button", { expanded: true });
  await waitFor(() => expect(scrolled).toHaveBeenCalledTimes(1));
  await userEvent.click(row);
  expect(row).toHaveAttribute("aria-expanded", "false");
  pick();
  await waitFor(() => expect(row).toHaveAttribute("aria-expanded", "true"));
  await waitFor(() => expect(scrolled).toHaveBeenCalledTimes(2));
});

it("marks a deleted file among the changes with a cross in place of its file icon", async () => {
  useProject.setState({ project: { path: "/project", name: "project", trusted: true } });
  recordRun(id)
    .start("1", "delete_file", { path: "gone.ts" })
    .end("1", { path: "gone.ts", diff: "@@ -1 +0,0 @@\n-old\n", minus: 1 })
    .start("2", "edit_file", { path: "kept.ts" })
    .end("2", { path: "kept.ts", diff: "@@ -1 +1 @@\n-old\n+new\n", plus: 1, minus: 1 })
    .complete();
  navigation.show("changes");
  render(<ChangesView />);
  const deleted = await screen.findByRole("region", { name: "gone.ts" });
  expect(within(deleted).getByRole("img", { name: "Deleted" })).toBeInTheDocument();
  expect(
    within(screen.getByRole("region", { name: "kept.ts" })).queryByRole("img", { name: "Deleted" }),
  ).toBeNull();
});

it("names each side's whole line in a side-by-side patch, which half the width cuts", async () => {
  useProject.setState({ project: { path: "/project", name: "project", trusted: true } });
  setDiffMode("split");
  const before = `const pear = ${"1 + ".repeat(40)}1;`;
  const after = `const pear = ${"2 + ".repeat(40)}2;`;
  recordRun(id)
    .start("1", "edit_file", { path: "a.ts" })
    .end("1", { diff: `@@ -1 +1 @@\n-${before}\n+${after}\n`, path: "a.ts", plus: 1, minus: 1 })
    .complete();
  navigation.show("changes");
  render(<ChangesView />);
  await waitFor(() => expect(document.querySelector(".diff-pair")).not.toBeNull());
  expect(screen.getByTitle(before)).toHaveAttribute("data-kind", "remove");
  expect(screen.getByTitle(after)).toHaveAttribute("data-kind", "add");
});

it("commits nothing when the user will not name an author", async () => {
  bridge.answer("git_identity", { name: null, email: null });
  navigation.openDrawer("sourceControl");
  render(<SourceControlDrawer />);
  await userEvent.type(await screen.findByLabelText("Commit message"), "Fix");
  await press("Commit & Push");
  await press("Cancel");
  await waitFor(() => expect(screen.getByRole("button", { name: "Commit" })).toBeEnabled());
  expect(screen.getByLabelText("Commit message")).toHaveValue("Fix");
  expect([...bridge.callsOf("git_commit"), ...bridge.callsOf("git_push")]).toEqual([]);
});

it.each([
  ["Updates were rejected because the remote contains work that you do not have locally.", undefined],
  ["", "Could not push."],
])(
  "commits the whole message typed just before the click, and shows why the push then failed: %j",
  async (gitMessage, shown) => {
    bridge.answer("git_commit").fail("git_push", gitMessage);
    navigation.openDrawer("sourceControl");
    render(<SourceControlDrawer />);
    await userEvent.type(await screen.findByLabelText("Commit message"), "Fix add by hand");
    await press("Commit & Push");
    expect((await screen.findByRole("alert")).textContent).toBe(shown ?? gitMessage);
    expect(bridge.callsOf("git_commit")).toMatchObject([{ message: "Fix add by hand", repo: "" }]);
    expect(screen.getByLabelText("Commit message")).toHaveValue("");
  },
);

it.each(["Commit", "Commit & Push"])(
  "blames the commit for a failed commit that gives no reason, from %s",
  async (button) => {
    bridge.fail("git_commit", "").answer("git_push");
    navigation.openDrawer("sourceControl");
    render(<SourceControlDrawer />);
    await userEvent.type(await screen.findByLabelText("Commit message"), "Fix");
    await press(button);
    expect((await screen.findByRole("alert")).textContent).toBe("Could not commit.");
    expect(bridge.callsOf("git_push")).toEqual([]);
  },
);

it("reads Loading branches… on the branch picker until the branches are listed", async () => {
  const listed = deferred<unknown>();
  bridge.on("git_branches", () => listed.promise);
  navigation.openDrawer("sourceControl");
  render(<SourceControlDrawer />);
  await press("Branch: main");
  await waitFor(() =>
    expect(screen.getByRole("button", { name: "Branch: main" })).toHaveTextContent("Loading branches…"),
  );
  act(() => listed.resolve({ branches: [{ name: "main" }], current: "main" }));
  await waitFor(() =>
    expect(screen.getByRole("button", { name: "Branch: main" })).toHaveTextContent(/^main$/),
  );
});

it("shows a new branch's name as it will be created while it is typed", async () => {
  bridge.answer("git_branches", { branches: [{ name: "main" }], current: "main" }).answer("git_checkout");
  navigation.openDrawer("sourceControl");
  render(<SourceControlDrawer />);
  await press("Branch: main");
  const field = await screen.findByLabelText("New branch name");
  await userEvent.type(field, "feature/über ");
  expect(field).toHaveValue("feature/ber ");
  await press("Create");
  expect(field).toHaveValue("feature/ber");
  expect(bridge.callsOf("git_checkout")).toMatchObject([{ branch: "feature/ber", create: true }]);
});

it("lets no other action of the repository run while a branch is being created", async () => {
  const checkout = deferred();
  bridge
    .answer("git_status", { ...gitStatus(), behind: 1 })
    .answer("git_branches", { branches: [{ name: "main" }], current: "main" })
    .on("git_checkout", () => checkout.promise);
  navigation.openDrawer("sourceControl");
  render(<SourceControlDrawer />);
  await press("Branch: main");
  await userEvent.type(await screen.findByLabelText("New branch name"), "next");
  await press("Create");
  await userEvent.keyboard("{Escape}");
  await press("More source control actions");
  expect(await screen.findByRole("menuitem", { name: "Pull" })).toHaveAttribute("aria-disabled", "true");
  await act(async () => checkout.resolve(undefined));
  expect(bridge.callsOf("git_checkout")).toMatchObject([{ branch: "next", create: true, from: "main" }]);
});

it("publishes a linked repository through the service, and then offers a pull request", async () => {
  useGithubConnection.setState({ repos: [PEAR] });
  useProjectGitFacts.setState({ remote: "Ada/Pear" });
  localStorage.setItem("zuvo.github.base.ada/pear", "gone");
  const additions = [{ path: "a.ts", contents: "new" }];
  bridge.answer("github_local_changes", { additions, deletions: [], skipped: [], comparedTo: "origin/main" });
  bridge.on("git_commit", () => void bridge.answer("git_status", gitStatus()));
  service
    .answer("GET /webagent/branches", { branches: [{ name: "main" }], defaultBranch: "main" })
    .answer("POST /webagent/desktop/publish", { branchName: "zuvo/one" })
    .answer("POST /webagent/desktop/pull-request", { prUrl: "https://example.test/1" });
  navigation.openDrawer("sourceControl");
  render(<SourceControlDrawer />);

  await screen.findByRole("button", { name: "Pull request target: main" });
  await press("Commit & Push");
  await press("Create PR");
  await screen.findByRole("button", { name: "Pull request" });
  expect(service.requestsTo("POST /webagent/desktop/publish").map(({ body }) => body)).toMatchObject([
    {
      owner: "ada",
      repo: "pear",
      baseBranch: "main",
      title: "Update a.ts",
      additions,
      openPullRequest: false,
    },
  ]);
});

it("keeps one draft message for a linked repository, which another conversation clears", async () => {
  useGithubConnection.setState({ repos: [PEAR] });
  useProjectGitFacts.setState({ remote: "ada/pear" });
  bridge.answer("github_local_changes", {
    additions: [],
    deletions: [],
    skipped: [],
    comparedTo: "origin/main",
  });
  service.answer("GET /webagent/branches", { branches: [{ name: "main" }], defaultBranch: "main" });
  navigation.openDrawer("sourceControl");
  render(<SourceControlDrawer />);
  await userEvent.type(await screen.findByLabelText("Commit message"), "Draft");
  for (const conversation of [crypto.randomUUID(), id]) {
    act(() => navigation.showConversation(conversation));
    act(() => navigation.openDrawer("sourceControl"));
    expect(await screen.findByLabelText("Commit message")).toHaveValue("");
  }
});

it("creates a repository on GitHub, clones it and opens it", async () => {
  service
    .answer("GET /webagent/status", {
      configured: true,
      connected: true,
      installations: [{ id: 1, accountLogin: "ada" }],
    })
    .answer("GET /webagent/repos", [])
    .answer("POST /webagent/repos", { message: "WEBAGENT_GITHUB_AUTH_REQUIRED: Allow it first." }, 403)
    .answer("POST /webagent/clone-token", { cloneUrl: "url", token: "token", name: "pear" });
  bridge.answer("github_clone", "/pear-2").answer("workspace_open", { path: "/pear-2", name: "pear-2" });
  render(<NewProjectDialog />);
  await userEvent.click(screen.getByRole("tab", { name: "From GitHub" }));
  await press("New repository");
  await userEvent.type(screen.getByLabelText("Repository name"), "pear{Enter}");
  await screen.findByText("Allow it first.");
  screen.getByRole("button", { name: "Allow on GitHub" });

  service.answer("POST /webagent/repos", PEAR);
  await press("Create repository");
  await press("Clone project");
  await waitFor(() => expect(useProject.getState().project).toMatchObject({ path: "/pear-2", name: "pear" }));
});

it("keeps the typed name, also what was typed while choosing, when the chosen folder is the root", async () => {
  const picked = deferred<string>();
  bridge.on("workspace_pick_folder", () => picked.promise);
  render(<NewProjectDialog />);
  const field = screen.getByRole("textbox", { name: "Project name" });
  await userEvent.type(field, "Every");
  await press("Choose folder");
  await userEvent.type(field, "thing");
  await act(async () => picked.resolve("/"));
  await screen.findByText("Existing folder");
  expect(screen.getByRole("textbox", { name: "Project name" })).toHaveValue("Everything");
});

it("says so when the service has no GitHub app", async () => {
  service.answer("GET /webagent/status", { configured: false, connected: false });
  render(<NewProjectDialog />);
  await userEvent.click(screen.getByRole("tab", { name: "From GitHub" }));
  await screen.findByText("GitHub is unavailable");
  screen.getByText(
    "The GitHub connection needs the hosted Zuvo service, and this application is running without it.",
  );
});

it("lists the project's files once for the filter, also when it is cleared and typed again", async () => {
  bridge.answer("workspace_list_tree", [
    { path: "src", name: "src", isDir: true, depth: 0 },
    { path: "src/pear.ts", name: "pear.ts", isDir: false, depth: 1 },
  ]);
  navigation.openDrawer("files");
  render(<FilesDrawer />);
  const filter = screen.getByRole("textbox", { name: "Filter files" });
  await userEvent.type(filter, "pear");
  await screen.findByRole("button", { name: /pear\.ts/ });
  await press("Clear filter");
  await userEvent.type(filter, "pe");
  screen.getByRole("button", { name: /pear\.ts/ });
  expect(bridge.callsOf("workspace_list_tree").filter(({ maxDepth }) => maxDepth === 12)).toHaveLength(1);
});

it("the file tree goes back to where it was scrolled in each project, once the project's root is listed", async () => {
  const listed = deferred<unknown>();
  bridge.answer("workspace_list_tree", [{ path: "a.ts", name: "a.ts", isDir: false, depth: 0 }]);
  navigation.openDrawer("files");
  render(<FilesDrawer />);
  const tree = await screen.findByRole("tree", { name: "Project files" });
  await screen.findByRole("treeitem", { name: "a.ts" });
  const scrolled = vi.spyOn(Element.prototype, "scrollTo");
  onTestFinished(() => scrolled.mockRestore());
  tree.scrollTop = 300;
  fireEvent.scroll(tree);

  const open = (path: string) =>
    act(() => useProject.setState({ project: { path, name: "p", trusted: true } }));
  open("/other");
  await waitFor(() => expect(scrolled).toHaveBeenLastCalledWith({ top: 0 }));
  bridge.on("workspace_list_tree", () => listed.promise);
  open(`/${id}`);
  await screen.findByText("Loading…");
  expect(scrolled).toHaveBeenCalledTimes(1);
  await act(async () => listed.resolve([{ path: "a.ts", name: "a.ts", isDir: false, depth: 0 }]));
  await waitFor(() => expect(scrolled).toHaveBeenLastCalledWith({ top: 300 }));
});

it("shows which end of a tab strip has tabs out of sight, and scrolls them in at its buttons", async () => {
  const tabs = ["Terminal", "Terminal 2", "Terminal 3", "Terminal 4"].map((label) => ({
    id: label,
    label,
    icon: null,
  }));
  render(<TabStrip label="Terminals" tabs={tabs} activeId="Terminal 4" onSelect={() => {}} />);
  // Nothing is laid out here: the strip shows 300 of the tabs' 600 pixels, and scrolls as the page would.
  const strip = screen.getByRole("tablist", { name: "Terminals" });
  let scrollLeft = 300;
  Object.defineProperties(strip, {
    clientWidth: { value: 300 },
    scrollWidth: { value: 600 },
    scrollLeft: { get: () => scrollLeft },
    scrollBy: {
      value: ({ left }: ScrollToOptions) => {
        scrollLeft = Math.min(300, Math.max(0, scrollLeft + (left ?? 0)));
        fireEvent.scroll(strip);
      },
    },
  });
  fireEvent.scroll(strip);
  expect(strip).toHaveAttribute("data-before", "true");
  expect(strip).toHaveAttribute("data-after", "false");
  expect(screen.getByRole("button", { name: "Scroll tabs right" })).toBeDisabled();

  await press("Scroll tabs left");
  await press("Scroll tabs left");
  expect(scrollLeft).toBe(0);
  expect(strip).toHaveAttribute("data-before", "false");
  expect(screen.getByRole("button", { name: "Scroll tabs left" })).toBeDisabled();
  await press("Scroll tabs right");
  expect(scrollLeft).toBe(210);
  expect(strip).toHaveAttribute("data-before", "true");
  expect(strip).toHaveAttribute("data-after", "true");
});

it("names the search's close button in full, under the short tooltip of every drawer", () => {
  navigation.openDrawer("search");
  render(<SearchDrawer />);
  expect(screen.getByRole("button", { name: "Close search" })).toHaveAttribute("data-tooltip", "Close");
});

/** Types a query into the search drawer, whose search answers as given. */
async function searchFor(query: string, answer: unknown) {
  bridge.answer("workspace_search", answer);
  navigation.openDrawer("search");
  render(<SearchDrawer />);
  await userEvent.keyboard(query);
}

it("keeps each conversation's own search", async () => {
  const match = { line: 1, column: 3, length: 4, preview: "🍎 pear", previewStart: 2, previewLength: 4 };
  await searchFor("pear", { files: [{ path: "a", matches: [match] }], totalMatches: 1, limitHit: true });
  await screen.findByText("1+ result in 1 file (showing the first ones; narrow the search)");

  act(() => navigation.showConversation("other"));
  act(() => navigation.openDrawer("search"));
  expect(screen.getByRole("textbox", { name: "Search" })).toHaveValue("");
  act(() => navigation.showConversation(id));
  screen.getByText("pear", { selector: "mark" });
});

it("hides the results of a search that failed behind its reason, and clears the search back to its field", async () => {
  const match = { line: 2, column: 1, length: 4, preview: "pear", previewStart: 0, previewLength: 4 };
  await searchFor("pear", {
    files: [
      { path: "a.ts", matches: [match] },
      { path: "b.ts", matches: [match, { ...match, line: 9 }] },
    ],
    totalMatches: 3,
    limitHit: false,
  });
  await screen.findByText("3 results in 2 files");
  await press("Collapse all");
  expect(screen.queryByTitle("b.ts:9")).toBeNull();
  await press("Expand all");
  screen.getByTitle("b.ts:9");

  bridge.fail("workspace_search", "regex parse error: missing )");
  await userEvent.click(screen.getByRole("button", { name: "Use regular expression" }));
  await screen.findByText("regex parse error: missing )");
  expect(screen.queryByTitle("b.ts:9")).toBeNull();

  await press("Clear the search");
  expect(screen.getByRole("textbox", { name: "Search" })).toHaveValue("");
  expect(screen.getByRole("textbox", { name: "Search" })).toHaveFocus();
  expect(screen.getByRole("button", { name: "Clear the search" })).toBeDisabled();
});

it("takes what is typed after the search shortcut as a new query, and closes from its own field only", async () => {
  bridge.answer("workspace_search", { files: [], totalMatches: 0, limitHit: false });
  onTestFinished(installShortcuts());
  const shortcut = () => userEvent.keyboard("{Control>}{Shift>}F{/Shift}{/Control}");
  await shortcut();
  render(
    <>
      <button type="button">Elsewhere</button>
      <SearchDrawer />
    </>,
  );
  await userEvent.keyboard("print");
  await userEvent.click(screen.getByRole("button", { name: "Elsewhere" }));
  await shortcut();
  await userEvent.keyboard("add");
  expect(screen.getByRole("textbox", { name: "Search" })).toHaveValue("add");

  await shortcut();
  expect(useNavigation.getState().drawer).toBeUndefined();
  await shortcut();
  await userEvent.keyboard("sub");
  expect(screen.getByRole("textbox", { name: "Search" })).toHaveValue("sub");
});

it("follows a plan as it is rewritten, and compares it with the version before", async () => {
  recordRun(id).say("<zuvo-plan>\n1. Dig\n</zuvo-plan>").complete();
  const run = recordRun(id).say("<zuvo-plan>\n1. Dig\n2. Plant\n");
  showPlan(id);
  render(<PlanPanel />);
  await screen.findByText("Writing…");
  expect(screen.getByRole("button", { name: "Run plan" })).toBeDisabled();
  expect(screen.getByRole("button", { name: "Close plan" })).toHaveAttribute("data-tooltip", "Close");

  act(() => void run.say("</zuvo-plan>").complete());
  await screen.findByText("2 steps");
  await press("Show changes");
  expect(screen.getByText("2. Plant")).toHaveAttribute("data-kind", "added");
  await press("Version 2 of 2");
  await userEvent.click(screen.getByRole("menuitemradio", { name: /Version 1/ }));
  screen.getByText("Version 1 of 2, an earlier draft.");
});

it("counts a plan's steps as to do while the run that carries it out has reported none", async () => {
  recordRun(id).say("<zuvo-plan>\n1. Dig\n2. Plant\n</zuvo-plan>").complete();
  const [turn] = sessionStore.getState().transcripts[id]!.filter(({ sender }) => sender === "assistant");
  const runId = crypto.randomUUID();
  sessionStore.startRun({
    runId,
    conversationId: id,
    prompt: "Run it",
    mode: "Auto",
    workspaceRoot: "/",
    planId: `plan-${turn!.id}`,
  });
  showPlan(id);
  render(<PlanPanel />);
  await screen.findByText("0/2 done");
  screen.getByText("Running — step 1 of 2.");
  expect(screen.getAllByRole("checkbox").map((box) => box.getAttribute("aria-label"))).toEqual([
    "Dig: to do",
    "Plant: to do",
  ]);
});

it("closes the plan once the turns that held the conversation's plans are taken back", async () => {
  recordRun(id, "plan it").say("<zuvo-plan>\n1. Dig\n</zuvo-plan>").complete();
  showPlan(id);
  render(<PlanPanel />);
  await screen.findByRole("complementary", { name: "Plan" });
  act(() => sessionStore.truncateFrom(id, sessionStore.getState().transcripts[id]![0]!.id));
  await waitFor(() => expect(isDockOpen(useNavigation.getState(), "plan", id)).toBe(false));
  expect(screen.queryByRole("status")).toBeNull();
});

it("gives the repository list its own least width", async () => {
  service
    .answer("GET /webagent/status", { configured: true, connected: true, installations: [] })
    .answer("GET /webagent/repos", [PEAR]);
  render(<NewProjectDialog />);
  await userEvent.click(screen.getByRole("tab", { name: "From GitHub" }));
  await press("Repository");
  const list = await screen.findByRole("dialog", { name: "Repository" });
  expect(list.style.getPropertyValue("--picker-min-width")).toBe("340px");
});
