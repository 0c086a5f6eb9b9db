import { render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { beforeEach, expect, it, onTestFinished, vi } from "vitest";
import { bytesToBase64 } from "@/lib/base/base64";
import { isDockOpen, navigation, useNavigation } from "@/lib/platform/navigation";
import { useProject } from "@/lib/platform/project/store";
import { codeConversations } from "@/lib/session/conversations";
import {
  closeTerminal,
  openTerminal,
  runInTerminal,
  showTab,
  useTerminalDocks,
  watchAgentTerminals,
} from "@/lib/workspace/terminal/docks";
import { useToasts } from "@/lib/base/toasts";
import { openLink } from "@/lib/workspace/terminal/emulator";
import { resumeTerminalsAfterCrash } from "@/lib/workspace/terminal/resume";
import { linksAtRow } from "@/lib/workspace/terminal/links";
import { getMeta } from "@/lib/workspace/terminal/meta";
import {
  getEmulator,
  resizeSession,
  stopSession,
  writeSession,
} from "@/lib/workspace/terminal/terminal-session";
import { deferred, type FakeBridge, installFakeBridge, installMemoryStorage } from "@/testing";
import { TerminalPane } from "./TerminalPane";

// The emulator needs a layout engine to draw.
vi.mock("./TerminalScreen", () => ({ TerminalScreen: () => null }));

let bridge: FakeBridge;
/** As the back end sends a data frame's bytes. */
const wire = (text: string) => bytesToBase64(new TextEncoder().encode(text));
let id: string;
const dock = () => useTerminalDocks.getState()[id];

beforeEach(() => {
  useTerminalDocks.setState({}, true);
  id = crypto.randomUUID();
  navigation.showConversation(id);
  useProject.setState({ project: { path: "/project", name: "project", trusted: true } });
  bridge = installFakeBridge().answer("terminal_create", { terminalId: id }).answer("terminal_write");
});

it("keeps output that arrives before the terminal's id, and finds a link that wraps", async () => {
  const url = `https://example.test/${"a".repeat(70)}`;
  bridge.on("terminal_create", ({ onFrame }) => {
    bridge.send(onFrame, {
      type: "data",
      payload: { seq: 1, dropped_before: 5, bytes: wire(`日本 ${url}.`) },
    });
    return { terminalId: id };
  });
  await openTerminal(id);
  expect(getMeta(id)?.droppedBytes).toBe(5);
  await waitFor(() =>
    expect(linksAtRow(getEmulator(id)!.term.buffer.active, 2)).toEqual([
      { text: url, range: { start: { x: 6, y: 1 }, end: { x: 16, y: 2 } } },
    ]),
  );
});

it("says so when a link in a terminal cannot be opened", async () => {
  const logged = vi.spyOn(console, "error").mockImplementation(() => {});
  onTestFinished(() => logged.mockRestore());
  bridge.fail("plugin:opener|open_url", "No browser is set up");
  await openLink(new MouseEvent("click"), "https://example.test/");
  expect(useToasts.getState().toasts.at(-1)).toMatchObject({
    title: "Could not open the link",
    description: "No browser is set up",
  });
});

/** Opens a terminal, and gives the channel that its frames come on. */
async function openWithChannel(): Promise<{ channel: number }> {
  let channel: { channel: number } | undefined;
  bridge.on("terminal_create", ({ onFrame }) => {
    channel = onFrame as { channel: number };
    return { terminalId: id };
  });
  await openTerminal(id);
  return channel!;
}

it("writes a flood whole, acknowledging each byte once it is parsed, and counts only what the back end dropped", async () => {
  const channel = await openWithChannel();
  const flood = wire("a line\r\n".repeat(2 ** 14));
  for (const seq of [1, 2, 3, 4, 5])
    bridge.send(channel, { type: "data", payload: { seq, dropped_before: 0, bytes: flood } });
  expect(bridge.acknowledged.get(channel.channel) ?? 0).toBe(0);
  await waitFor(() => expect(bridge.acknowledged.get(channel.channel)).toBe(5 * 2 ** 17));
  expect(getEmulator(id)!.term.buffer.active.getLine(0)?.translateToString(true)).toBe("a line");
  expect(getMeta(id)?.droppedBytes).toBe(0);
  bridge.send(channel, { type: "data", payload: { seq: 6, dropped_before: 7, bytes: wire("a line\r\n") } });
  expect(getMeta(id)?.droppedBytes).toBe(7);
});

it("starts the output after a gap on a row of its own, and adds no empty row where one had just begun", async () => {
  const channel = await openWithChannel();
  const rows = () => {
    const buffer = getEmulator(id)!.term.buffer.active;
    return Array.from({ length: buffer.cursorY + 1 }, (_, row) =>
      buffer.getLine(row)?.translateToString(true),
    );
  };
  const frames = [
    { dropped_before: 0, text: "first line\r\nthe start of a" },
    { dropped_before: 4096, text: "nother line\r\n" },
    { dropped_before: 4096, text: "last line\r\n$ " },
  ];
  frames.forEach(({ dropped_before, text }, seq) =>
    bridge.send(channel, { type: "data", payload: { seq, dropped_before, bytes: wire(text) } }),
  );
  await waitFor(() => expect(bridge.acknowledged.get(channel.channel)).toBe(52));
  expect(rows()).toEqual(["first line", "the start of a", "nother line", "last line", "$ "]);
  await waitFor(() => expect(getMeta(id)?.droppedBytes).toBe(8192));
});

it("after an interrupt, drops what it holds of the output before it, counts that, and shows what follows at once", async () => {
  const channel = await openWithChannel();
  const flood = wire("y\r\n".repeat(2 ** 15));
  for (const seq of [1, 2, 3])
    bridge.send(channel, { type: "data", payload: { seq, dropped_before: 0, bytes: flood } });
  const prompt = wire("^C\r\n$ ");
  bridge.send(channel, {
    type: "data",
    payload: { seq: 4, dropped_before: 9, bytes: prompt, interrupted: true },
  });

  const dropped = 9 + 3 * 3 * 2 ** 15;
  expect(getMeta(id)?.droppedBytes).toBe(dropped);
  await waitFor(() => expect(bridge.acknowledged.get(channel.channel)).toBe(6));
  const screenRows = getEmulator(id)!.term.buffer.active;
  expect([0, 1].map((row) => screenRows.getLine(row)?.translateToString(true))).toEqual(["^C", "$ "]);
  // The tab is drawn anew for each change of the count, which a flood makes in every frame.
  for (const seq of [5, 6])
    bridge.send(channel, { type: "data", payload: { seq, dropped_before: 2, bytes: wire("y") } });
  expect(getMeta(id)?.droppedBytes).toBe(dropped);
  await waitFor(() => expect(getMeta(id)?.droppedBytes).toBe(dropped + 4));
});

it("marks a tab whose live view dropped output with the count grouped in thousands", async () => {
  bridge.on("terminal_create", ({ onFrame }) => {
    bridge.send(onFrame, { type: "data", payload: { seq: 1, dropped_before: 45_647_399, bytes: wire("a") } });
    return { terminalId: id };
  });
  navigation.setDockOpen("terminal", true, id);
  render(<TerminalPane />);
  expect(await screen.findByRole("tab", { name: "Terminal" })).toHaveAccessibleDescription(
    "45,647,399 bytes dropped from the live view",
  );
});

it("gives a new terminal the keys typed on its button while its shell starts, in order, pressing nothing", async () => {
  navigation.setDockOpen("terminal", true, id);
  render(<TerminalPane />);
  await waitFor(() => expect(dock()?.tabs).toEqual([id]));
  const second = crypto.randomUUID();
  const started = deferred<{ terminalId: string }>();
  bridge.on("terminal_create", () => started.promise);
  await userEvent.click(screen.getByRole("button", { name: "New terminal" }));
  await userEvent.keyboard("ls -a{Enter}");
  started.resolve({ terminalId: second });
  await waitFor(() => expect(dock()?.tabs).toEqual([id, second]));
  // Until the terminal has the focus, which this view without its screen never moves.
  await userEvent.keyboard(" x{Control>}k{/Control}");
  getEmulator(second)!.term.input("pwd\r");
  const writtenTo = (terminalId: string) =>
    bridge
      .callsOf("terminal_write")
      .filter((call) => call.terminalId === terminalId)
      .map(({ data }) => data)
      .join("");
  await waitFor(() => expect(writtenTo(second)).toBe("ls -a\r xpwd\r"));
  expect(writtenTo(id)).toBe("");
  expect(bridge.callsOf("terminal_create")).toHaveLength(2);
});

it("takes no keys once its shell has ended, says how it ended, and asks the back end nothing more of it", async () => {
  let channel: unknown;
  bridge.on("terminal_create", ({ onFrame }) => {
    channel = onFrame;
    return { terminalId: id };
  });
  navigation.setDockOpen("terminal", true, id);
  render(<TerminalPane />);
  await waitFor(() => expect(dock()?.tabs).toEqual([id]));
  const { term } = getEmulator(id)!;
  term.input("a");
  await waitFor(() => expect(bridge.callsOf("terminal_write")).toHaveLength(1));
  bridge.send(channel, { type: "exited", payload: { code: 130 } });
  expect(await screen.findByText("This terminal has ended (exit code 130).")).toBeInTheDocument();
  term.input("b");
  // The back end forgets it once another terminal starts, and would only log that it does not know it.
  resizeSession(id, 100, 30);
  dispatchEvent(new Event("pagehide"));
  await Promise.resolve();
  expect(bridge.callsOf("terminal_write").map(({ data }) => data)).toEqual(["a"]);
  const asked = [...bridge.callsOf("terminal_resize"), ...bridge.callsOf("terminal_close")];
  // Other tests' terminals are still open, and end with the page.
  expect(asked.filter(({ terminalId }) => terminalId === id)).toEqual([]);
});

/** Opens the pane when another conversation's dock keeps all the terminals that the project may run. Gives its id. */
async function openAtTheLimit(): Promise<string> {
  const other = crypto.randomUUID();
  codeConversations.create("/project", "Dev server", other);
  useTerminalDocks.setState({ [other]: { tabs: ["kept", "second"], activeId: "kept" } });
  const running = (terminalId: string) => ({
    terminalId,
    owner: { kind: "user" },
    status: { state: "running" },
  });
  bridge
    .fail(
      "terminal_create",
      "workspace already has the maximum of 2 running user terminal sessions",
      "NotAuthorized",
      "terminal_limit",
    )
    .answer("terminal_list", [running("kept"), running("second")])
    .answer("terminal_close");
  navigation.setDockOpen("terminal", true, id);
  render(<TerminalPane />);
  await screen.findByRole("list", { name: "Running terminals" });
  return other;
}

it("at the project's limit, lists the terminals that other conversations keep, and one closed there makes room", async () => {
  const other = await openAtTheLimit();
  await userEvent.click(screen.getByRole("button", { name: "Close Dev server · Terminal 2" }));
  expect(bridge.callsOf("terminal_close")).toEqual([{ terminalId: "second" }]);
  expect(useTerminalDocks.getState()[other]?.tabs).toEqual(["kept"]);
  // The next try is the one that would open here.
  await waitFor(() => expect(bridge.callsOf("terminal_create")).toHaveLength(2));
  bridge.answer("terminal_create", { terminalId: id });
  await userEvent.click(screen.getByRole("button", { name: "Close Dev server · Terminal" }));
  await waitFor(() => expect(dock()?.tabs).toEqual([id]));
  expect(screen.queryByRole("list", { name: "Running terminals" })).not.toBeInTheDocument();
});

it("at the project's limit, a listed terminal is shown on its own tab of its conversation's dock", async () => {
  const other = await openAtTheLimit();
  await userEvent.click(screen.getByRole("button", { name: "Show Dev server · Terminal 2" }));
  const { codeConversationId } = useNavigation.getState();
  expect([codeConversationId, isDockOpen(useNavigation.getState(), "terminal")]).toEqual([other, true]);
  expect(useTerminalDocks.getState()[other]?.activeId).toBe("second");
});

it("sends keys only when the write before them has been taken, those typed meanwhile together and in order", async () => {
  await openTerminal(id);
  const first = deferred();
  bridge.on("terminal_write", () => first.promise);
  const typed = [writeSession(id, "a")];
  await waitFor(() => expect(bridge.callsOf("terminal_write")).toHaveLength(1));
  typed.push(writeSession(id, "b"), writeSession(id, "c"));
  resizeSession(id, 90, 30);
  typed.push(writeSession(id, "d"));
  first.resolve(null);
  await Promise.all(typed);
  expect(bridge.callsOf("terminal_write").map(({ data }) => data)).toEqual(["a", "bc", "d"]);
  expect(bridge.callsOf("terminal_resize")).toHaveLength(1);
});

it("runs commands in one terminal, which closes quietly when the back end has pruned it", async () => {
  await runInTerminal("ls");
  await runInTerminal("pwd");
  expect(bridge.callsOf("terminal_create")).toHaveLength(1);
  expect(bridge.callsOf("terminal_write").map(({ data }) => data)).toEqual(["ls\n", "pwd\n"]);
  bridge.fail("terminal_close", "terminal", "NotFound");
  await closeTerminal(id, id);
  expect(dock()).toEqual({ tabs: [], creating: false });
});

it("says a stopped terminal has ended before any frame does, and redraws nothing for a change of nothing", async () => {
  await openTerminal(id);
  bridge.answer("terminal_stop", { info: { status: { state: "killed" } }, treeKillNote: "kept 1" });
  expect(await stopSession(id)).toBe("kept 1");
  expect(getMeta(id)?.status).toBe("killed");

  const [docks, shown] = [useTerminalDocks.getState(), useNavigation.getState()];
  showTab(id, id);
  navigation.setDockOpen("terminal", false, id);
  navigation.setExpanded("terminal", false);
  expect(useTerminalDocks.getState()).toBe(docks);
  expect(useNavigation.getState()).toBe(shown);
});

it("logs a terminal that could not be opened by what went wrong", async () => {
  const logged = vi.spyOn(console, "error").mockImplementation(() => {});
  onTestFinished(() => logged.mockRestore());
  bridge.fail("terminal_create", "This project is not trusted");
  await openTerminal(id);
  expect(logged).toHaveBeenCalledWith("This project is not trusted");
  expect(dock()?.error).toBe("This project is not trusted");
});

it("says why a command found no terminal to run in", async () => {
  vi.spyOn(console, "error").mockImplementation(() => {});
  onTestFinished(() => vi.mocked(console.error).mockRestore());
  const limit = "workspace already has the maximum of 2 running user terminal sessions";
  const ended = Array.from({ length: 10 }, (_, position) => `ended ${position}`);
  for (const [fail, tabs, banner] of [
    [
      () => bridge.fail("terminal_create", "untrusted", "NotAuthorized"),
      [],
      "Could not open a terminal session. Trust this project if you have not already.",
    ],
    [
      () =>
        bridge.fail("terminal_create", limit, "NotAuthorized", "terminal_limit").answer("terminal_list", []),
      [],
      limit,
    ],
    [() => {}, ended, "Terminal limit reached (10 per workspace)"],
  ] as const) {
    fail();
    useTerminalDocks.setState({ [id]: { tabs: [...tabs] } }, true);
    await runInTerminal("ls");
    expect(dock()?.error, banner).toBe(banner);
  }
  expect(bridge.callsOf("terminal_write")).toEqual([]);
});

it("gives a tab only to the agent's panel terminals of the open project", async () => {
  onTestFinished(watchAgentTerminals());
  bridge.answer("terminal_attach", { info: { status: { state: "running" } } });
  const started = { phase: "started", inPanel: true, workspaceRoot: "/project/" };
  bridge.emit("terminal://lifecycle", { ...started, terminalId: "hidden", inPanel: false });
  bridge.emit("terminal://lifecycle", { ...started, terminalId: "foreign", workspaceRoot: "/other" });
  bridge.emit("terminal://lifecycle", { ...started, terminalId: "ours" });
  await waitFor(() => expect(dock()?.tabs).toEqual(["ours"]));
  bridge.emit("terminal://lifecycle", { phase: "closed", terminalId: "ours" });
  await waitFor(() => expect(dock()?.tabs).toEqual([]));
});

it("lets go of the page's listener for a terminal once it is closed", async () => {
  const added = vi.spyOn(window, "addEventListener");
  const removed = vi.spyOn(window, "removeEventListener");
  onTestFinished(() => void [added, removed].forEach((spy) => spy.mockRestore()));
  await openTerminal(id);
  await closeTerminal(id, id);
  const listenersFor = (spy: typeof added) =>
    spy.mock.calls.filter(([type]) => type === "pagehide").map(([, listener]) => listener);
  expect(listenersFor(added)).toHaveLength(1);
  expect(listenersFor(removed)).toEqual(listenersFor(added));
});

it("shows the expand button pressed while the dock fills its column", async () => {
  navigation.setDockOpen("terminal", true, id);
  render(<TerminalPane />);
  await waitFor(() => expect(dock()?.tabs).toEqual([id]));
  const expand = screen.getByRole("button", { name: "Expand terminal" });
  expect(expand).toHaveAttribute("aria-pressed", "false");
  await userEvent.click(expand);
  expect(screen.getByRole("button", { name: "Collapse terminal" })).toHaveAttribute("aria-pressed", "true");
});

it("after a crash, gives the shown conversation the user's terminals of the project, with what they printed", async () => {
  bridge.afterCrash = Promise.resolve(true);
  useProject.setState({ project: undefined });
  const terminal = (terminalId: string, cwd: string, kind = "user") => ({ terminalId, cwd, owner: { kind } });
  bridge.answer("terminal_list", [
    terminal("ours", "/project"),
    terminal("deeper", "/project/src/"),
    terminal("gone", "/project"),
    terminal("foreign", "/projects"),
    terminal("agent's", "/project", "agent"),
  ]);
  bridge.on("terminal_attach", ({ terminalId, onFrame }) => {
    if (terminalId === "gone") throw { type: "NotFound", message: "Terminal session not found" };
    const bytes = wire(`printed by ${String(terminalId)}`);
    bridge.send(onFrame, { type: "data", payload: { seq: 1, dropped_before: 0, bytes } });
    return { info: { status: { state: "running" } } };
  });
  bridge.answer("terminal_close");
  onTestFinished(resumeTerminalsAfterCrash());

  useProject.setState({ project: { path: "/project", name: "project", trusted: true } });
  await waitFor(() => expect(dock()).toEqual({ tabs: ["ours", "deeper"], activeId: "deeper" }));
  // Nothing kept says that its dock was open.
  expect(isDockOpen(useNavigation.getState(), "terminal", id)).toBe(false);
  expect(getMeta("gone")).toBeUndefined();
  const screenOf = (terminalId: string) =>
    getEmulator(terminalId)!.term.buffer.active.getLine(0)?.translateToString();
  await waitFor(() => expect(screenOf("ours")).toMatch(/^printed by ours/));
  // They are the page's own now: a reload ends them, as it ends the ones it opened.
  dispatchEvent(new Event("pagehide"));
  const listed = ["ours", "deeper", "gone", "foreign", "agent's"];
  await waitFor(() =>
    expect(
      bridge
        .callsOf("terminal_close")
        .map(({ terminalId }) => terminalId)
        .filter((terminalId) => listed.includes(String(terminalId))),
    ).toEqual(["ours", "deeper"]),
  );
});

it("after a crash, gives each conversation back its tabs of the terminals the back end still has, the agent's too, and opens the docks that were open", async () => {
  const stored = installMemoryStorage();
  bridge.afterCrash = Promise.resolve(true);
  const [first, second, unsaved] = [crypto.randomUUID(), crypto.randomUUID(), crypto.randomUUID()];
  for (const conversationId of [first, second])
    codeConversations.create("/project", "A task", conversationId);
  stored.set(
    "zuvo.terminalTabs",
    JSON.stringify({
      [first]: { tabs: ["dev server", "shell", "gone"], activeId: "shell", open: true },
      [second]: { tabs: ["watcher"], open: false },
      [unsaved]: { tabs: ["unsaved's"], activeId: "unsaved's", open: true },
    }),
  );
  const terminal = (terminalId: string, kind = "user") => ({
    terminalId,
    cwd: "/project",
    owner: kind === "user" ? { kind } : { kind, runId: "run" },
    label: kind === "user" ? "bash" : `${terminalId} label`,
  });
  bridge.answer("terminal_list", [
    terminal("dev server", "agent"),
    terminal("shell"),
    terminal("watcher", "agent"),
    terminal("background task", "agent"),
    terminal("unsaved's"),
    terminal("unkept"),
  ]);
  bridge.answer("terminal_attach", { info: { status: { state: "running" } } });
  bridge.answer("terminal_close");
  onTestFinished(resumeTerminalsAfterCrash());

  await waitFor(() => expect(useTerminalDocks.getState()[second]?.tabs).toEqual(["watcher"]));
  expect(useTerminalDocks.getState()[first]).toEqual({ tabs: ["dev server", "shell"], activeId: "shell" });
  expect(dock()).toEqual({ tabs: ["unsaved's", "unkept"], activeId: "unkept" });
  // An unsaved conversation's tabs, and whether its dock was open, go to the shown one.
  expect(
    [first, second, id].map((conversationId) =>
      isDockOpen(useNavigation.getState(), "terminal", conversationId),
    ),
  ).toEqual([true, false, true]);
  expect(getMeta("dev server")?.title).toBe("dev server label");
  expect(getMeta("background task")).toBeUndefined();
  // What the page keeps now is what it shows.
  expect(JSON.parse(stored.get("zuvo.terminalTabs")!)).toEqual({
    [first]: { tabs: ["dev server", "shell"], activeId: "shell", open: true },
    [second]: { tabs: ["watcher"], activeId: "watcher", open: false },
    [id]: { tabs: ["unsaved's", "unkept"], activeId: "unkept", open: true },
  });
  // Only the user's end with the page; the agent's stay the agent's.
  dispatchEvent(new Event("pagehide"));
  await waitFor(() => expect(bridge.callsOf("terminal_close")).toHaveLength(3));
  expect(bridge.callsOf("terminal_close").map(({ terminalId }) => terminalId)).toEqual(
    expect.arrayContaining(["shell", "unsaved's", "unkept"]),
  );
});

it("after an ordinary load, lets go of the tabs kept before and keeps its own as they come", async () => {
  const stored = installMemoryStorage();
  stored.set("zuvo.terminalTabs", JSON.stringify({ [id]: { tabs: ["an old page's"] } }));
  onTestFinished(watchAgentTerminals());
  onTestFinished(resumeTerminalsAfterCrash());
  await waitFor(() => expect(stored.get("zuvo.terminalTabs")).toBe("{}"));
  bridge.answer("terminal_attach", { info: { status: { state: "running" } } });
  bridge.emit("terminal://lifecycle", {
    phase: "started",
    inPanel: true,
    workspaceRoot: "/project",
    terminalId: "tab",
  });
  await waitFor(() =>
    expect(JSON.parse(stored.get("zuvo.terminalTabs")!)).toEqual({
      [id]: { tabs: ["tab"], activeId: "tab", open: false },
    }),
  );
  navigation.setDockOpen("terminal", true, id);
  expect(JSON.parse(stored.get("zuvo.terminalTabs")!)).toEqual({
    [id]: { tabs: ["tab"], activeId: "tab", open: true },
  });
});

it("takes up no terminal after an ordinary load", async () => {
  bridge.answer("terminal_list", []);
  onTestFinished(resumeTerminalsAfterCrash());
  await Promise.resolve();
  useProject.setState({ project: { path: "/project", name: "project", trusted: true } });
  await new Promise((resolve) => setTimeout(resolve));
  expect(bridge.callsOf("terminal_list")).toEqual([]);
});
