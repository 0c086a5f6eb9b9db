import { act, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { beforeEach, expect, it, onTestFinished, vi } from "vitest";
import type { BgAgentRecord, RunRequest } from "@/lib/platform/ipc";
import { isDockOpen, useNavigation } from "@/lib/platform/navigation";
import { setProjectTrust, useProject } from "@/lib/platform/project/store";
import { loadQueues, messageQueue, useMessageQueues } from "@/lib/composer/queue";
import { useBrowserMode } from "@/lib/code/run/view-requests";
import { selectLatestRun, sessionStore } from "@/lib/session";
import { settingsStore } from "@/lib/settings";
import { watchAgentCompletions } from "@/lib/code/tasks/agent-results";
import { subscribeBackgroundAgents } from "@/lib/code/tasks/agents";
import { watchTasksDock } from "@/lib/code/tasks/dock";
import { deferred, type FakeBridge, installFakeBridge, installScriptedService } from "@/testing";
import { serveFiles } from "@/testing/fake-files";
import { recordRun, ScriptedRun } from "@/testing/scripted-run";
import { ToastProvider } from "@/views/ui";
import { ConversationView } from "./ConversationView";
import { BackgroundTasksPane } from "./tasks/BackgroundTasksPane";

// The rich editor and the terminal need a layout engine.
vi.mock("@/views/composer/RichInput", async () => ({
  RichInput: (await import("@/views/composer/PlainInput")).PlainInput,
}));
vi.mock("./tasks/ProcessOutput", () => ({ ProcessOutput: () => null }));

let bridge: FakeBridge;
let files: Record<string, string>;
let id: string;
let service: ReturnType<typeof installScriptedService>;

beforeEach(() => {
  bridge = installFakeBridge();
  for (const command of ["run_start", "run_cancel", "run_approve", "run_answer"]) bridge.answer(command);
  files = serveFiles(bridge, {});
  service = installScriptedService().answer("GET /agent/v1/models", {
    models: [{ id: "m", version: "Model", provider: "openai" }],
  });
  vi.stubGlobal(
    "ResizeObserver",
    class {
      observe() {}
      unobserve() {}
      disconnect() {}
    },
  );
  settingsStore.updateModel({ activeModelId: "m", activeModelLabel: "Model", activeProvider: "OpenAI" });
  useProject.setState({ project: { path: "/project", name: "project", trusted: true } });
  sessionStore.reset();
  useNavigation.setState({ area: "code" });
  id = crypto.randomUUID();
});

async function show() {
  const view = render(
    <ToastProvider>
      <ConversationView conversationId={id} />
      <BackgroundTasksPane conversationId={id} />
    </ToastProvider>,
  );
  await act(vi.dynamicImportSettled);
  return view;
}

const requests = () => bridge.callsOf("run_start").map((args) => args.request as RunRequest);

async function press(name: string | RegExp) {
  const button = await screen.findByRole("button", { name });
  await waitFor(() => expect(button).toBeEnabled());
  await userEvent.click(button);
}

async function type(text: string) {
  await userEvent.type(await screen.findByRole("textbox", { name: "Message" }), `${text}{Enter}`);
}

async function chooseManual() {
  await userEvent.click(await screen.findByRole("combobox", { name: "Run mode: Auto" }));
  const modes = screen.getByRole("listbox", { name: "Run mode" });
  await userEvent.click(within(modes).getByRole("option", { name: /^Manual/ }));
}

/** Waits for the run with that number to be started. */
async function started(number: number) {
  await waitFor(() => expect(requests()).toHaveLength(number));
  return new ScriptedRun(requests().at(-1)!.runId, (line) => act(() => sessionStore.ingestEvent(line)));
}

it("in Manual mode applies an edit, denies a command, answers a question, and rewinds", async () => {
  await show();
  await chooseManual();
  localStorage.setItem(`draft_${id}`, "fix it");
  await type("fix it");
  const run = await started(1);
  expect(localStorage.getItem(`draft_${id}`)).toBeNull();
  expect(requests()[0]).toMatchObject({
    mode: "agent",
    workspaceRoot: "/project",
    permissions: { approvalLevel: "manual", requireDiffApproval: true, sessionAllowCommonShell: false },
  });

  run.ask("1", "edit_file", { path: "a.txt", oldString: "old", newString: "new" });
  expect(await screen.findByRole("group", { name: "Approval required" })).toHaveTextContent(/a\.txt/);
  await press("Apply once");
  files["a.txt"] = "new\r\n";
  run
    .end("1", { diff: "@@ -1 +1 @@\n-old\n+new\n" })
    .say("Now the build.")
    .ask("2", "run_command", { command: "rm -rf build" }, { risk: "Critical" });
  await screen.findByText("Sensitive");
  await press("Deny");
  run.end("2", { error: "Denied" }).emit("user_input_required", {
    tool_call_id: "3",
    questions: [{ header: "Go", question: "Go on?", options: ["Yes", "No"] }],
  });
  await userEvent.keyboard("{Enter}2{Enter}");
  run.end("3", { skipped: true }).complete();

  expect(bridge.callsOf("run_approve").map(({ toolCallId, scope }) => [toolCallId, scope])).toEqual([
    ["1", "allow_once"],
    ["2", "denied"],
  ]);
  expect(bridge.callsOf("run_answer")).toMatchObject([{ answers: [{ header: "Go", selected: ["No"] }] }]);
  await press("Rewind files to before this turn (1)");
  await press("Rewind");
  await screen.findByText("Files rewound");
  expect(files).toEqual({ "a.txt": "old\r\n" });
});

it("opens the plan panel for a plan written while the view is shown, even in one piece", async () => {
  const plan = "<zuvo-plan>\n# Ship it\n1. Build\n2. Test\n</zuvo-plan>";
  const planShown = () => isDockOpen(useNavigation.getState(), "plan", id);
  vi.useFakeTimers({ toFake: ["Date"] });
  onTestFinished(() => void vi.useRealTimers());
  recordRun(id, "plan it").say(plan).complete();
  vi.setSystemTime(Date.now() + 1);
  await show();
  await screen.findByRole("button", { name: "Open plan: Ship it" });
  expect(planShown()).toBe(false);

  act(() => void recordRun(id, "plan it again").say(plan).complete());
  await waitFor(() => expect(planShown()).toBe(true));
});

it("offers to run the version before a revision that was cut short", async () => {
  recordRun(id, "plan it").say("<zuvo-plan>\n# Ship it\n1. Build\n</zuvo-plan>").complete();
  recordRun(id, "plan it better").say("<zuvo-plan>\n# Ship it well\n1. Bui");
  sessionStore.cancelActiveRun(id);
  await show();
  const cards = await screen.findAllByRole("button", { name: /^Open plan:/ });
  expect(cards.map((card) => card.parentElement?.textContent)).toEqual([
    "Ship itEarlier version · v1Run plan",
    "Ship it wellStopped before the plan was finished · v2",
  ]);
});

it("says that a question whose call failed was not asked, and that one whose run was stopped was cancelled", async () => {
  await show();
  recordRun(id)
    .start("1", "ask_user", { questions: [{ question: "Which runner?", options: [] }] })
    .end("1", { error: "invalid arguments: questions[0].header is required" })
    .complete();
  expect(await screen.findByText("Not asked")).toBeInTheDocument();
  const questions = [{ header: "Go", question: "Go on?", options: ["Yes", "No"] }];
  recordRun(id).emit("user_input_required", { tool_call_id: "q", questions });
  act(() => sessionStore.cancelActiveRun(id));
  expect(await screen.findByText("Cancelled")).toBeInTheDocument();
  expect(screen.getAllByText("Not asked")).toHaveLength(1);
});

it("shows a command to approve with the characters that would hide or reorder part of it", async () => {
  await show();
  recordRun(id).ask("1", "run_command", { command: "cat notes\u202Etxt.sh" });
  expect(await screen.findByRole("group", { name: "Command to approve" })).toHaveTextContent(
    "cat notes\\u{202E}txt.sh",
  );
});

it("makes an edited first message the only one, sent without the history it replaced", async () => {
  await show();
  await type("fix it");
  (await started(1)).say("Fixed.").complete();
  await type("and the tests");
  (await started(2)).say("Done.").complete();

  await userEvent.click((await screen.findAllByRole("button", { name: "Edit" }))[0]!);
  const editor = await screen.findByRole("textbox", { name: "Edit message" });
  await userEvent.clear(editor);
  await userEvent.type(editor, "fix the form{Enter}");
  await started(3);
  expect(requests()[2]).toMatchObject({ history: [], prompt: expect.stringMatching(/\n\nfix the form$/) });
  expect(sessionStore.getState().transcripts[id]?.filter((turn) => turn.sender === "user")).toHaveLength(1);
});

it("closes an open edit and holds back the earlier turns' actions while a run goes on", async () => {
  await show();
  await type("fix it");
  (await started(1)).say("Fixed.").complete();
  await userEvent.click(await screen.findByRole("button", { name: "Edit" }));
  await screen.findByRole("textbox", { name: "Edit message" });

  let run!: ScriptedRun;
  act(() => void (run = recordRun(id, "and the tests")));
  expect(screen.queryByRole("textbox", { name: "Edit message" })).not.toBeInTheDocument();
  const actions = () => ["Edit", "Retry"].map((name) => screen.getAllByRole("button", { name })[0]);
  for (const button of actions()) expect(button).toBeDisabled();
  act(() => void run.complete());
  for (const button of actions()) expect(button).toBeEnabled();
});

it("keeps a reordered queue paused through a stop and a restart, then sends it in order", async () => {
  recordRun(id);
  const view = await show();
  for (const text of ["one", "two", "three"]) await type(text);
  fireEvent.keyDown(screen.getByRole("button", { name: /^Reorder message 3/ }), { key: "ArrowUp" });
  await press("Stop run");
  await screen.findByText("3 queued · paused");

  view.unmount();
  useMessageQueues.setState(loadQueues(), true);
  await show();
  await press("Send next");
  for (const number of [1, 2, 3]) (await started(number)).complete();
  expect(requests().map(({ prompt }) => prompt.split("\n").at(-1))).toEqual(["one", "three", "two"]);
});

const sentTexts = () => requests().map(({ prompt }) => prompt.split("\n").at(-1));

it("sends a message entered the moment a reply ends after the one queued during it", async () => {
  const run = recordRun(id);
  await show();
  await type("dos");
  await userEvent.type(screen.getByRole("textbox", { name: "Message" }), "tres");
  act(() => void run.complete());
  await screen.findByRole("button", { name: "Send prompt" });
  await userEvent.keyboard("{Enter}");
  for (const number of [1, 2]) (await started(number)).complete();
  expect(sentTexts()).toEqual(["dos", "tres"]);
  expect(screen.queryByText(/queued/)).toBeNull();
});

it("sends a next step chosen the moment a reply ends after the message queued during it", async () => {
  const run = recordRun(id);
  await show();
  await type("later");
  act(() => void run.say("Done.\n<next-card>\nask: Run the tests?\nyes: Run them\n</next-card>").complete());
  const card = await screen.findByRole("region", { name: "Next step" });
  await userEvent.click(within(card).getByRole("button", { name: "Run them" }));
  for (const number of [1, 2]) (await started(number)).complete();
  expect(sentTexts()).toEqual(["later", "Run them"]);
});

it.each([
  {
    waitsAfter: "a restart",
    begin: async () => {
      localStorage.setItem("zuvo.message-queues", JSON.stringify({ [id]: [{ id: "q1", text: "later" }] }));
      useMessageQueues.setState(loadQueues(), true);
      await show();
    },
    resumes: false,
  },
  {
    waitsAfter: "Stop",
    begin: async () => {
      recordRun(id);
      await show();
      await type("later");
      await press("Stop run");
    },
    resumes: false,
  },
  {
    waitsAfter: "a failed run",
    begin: async () => {
      const run = recordRun(id);
      await show();
      await type("later");
      act(() => void run.emit("run_error", { message: "Boom" }));
    },
    resumes: true,
  },
])(
  "sends a message at once while the queue waits after $waitsAfter, and keeps the queued one",
  async (scenario) => {
    await scenario.begin();
    await screen.findByText("1 queued · paused");
    await type("now");
    const run = await started(1);
    expect(sentTexts()).toEqual(["now"]);
    expect(screen.getByText("later")).toBeInTheDocument();

    act(() => void run.complete());
    if (!scenario.resumes) await press("Send next");
    (await started(2)).complete();
    expect(sentTexts()).toEqual(["now", "later"]);
  },
);

it("pauses the queue while the code area is behind the chat area, and sends nothing until Send next", async () => {
  const run = recordRun(id);
  await show();
  await type("later");
  act(() => useNavigation.setState({ area: "chat" }));
  act(() => void run.complete());
  await screen.findByText("1 queued · paused");
  act(() => useNavigation.setState({ area: "code" }));
  expect(requests()).toEqual([]);
  await press("Send next");
  await started(1);
  expect(sentTexts()).toEqual(["later"]);
});

it("queues what is written while a message is still being got ready, neither merging nor pausing", async () => {
  const opened = deferred();
  bridge.on("workspace_open", () => opened.promise);
  vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"], shouldAdvanceTime: true });
  onTestFinished(() => void vi.useRealTimers());
  await show();
  for (const text of ["one", "two", "three"]) await type(text);
  await screen.findByText("2 queued · sends after this reply");
  expect(screen.getByRole("textbox", { name: "Message" })).toHaveValue("");

  // Long enough for the queue to have sent its first message, were it not waiting.
  await act(() => vi.advanceTimersByTimeAsync(1000));
  screen.getByText("2 queued · sends after this reply");
  opened.resolve({ path: "/project", name: "project", is_trusted: true });
  for (const number of [1, 2, 3]) {
    await act(() => vi.advanceTimersByTimeAsync(1000));
    (await started(number)).complete();
  }
  expect(sentTexts()).toEqual(["one", "two", "three"]);
  expect(screen.queryByText(/queued/)).toBeNull();
});

it("stops the run on Escape, unless something else has used the key, and then sends what was queued", async () => {
  recordRun(id);
  messageQueue.add(id, "later");
  await show();
  await press("Edit message in queue");
  await userEvent.keyboard("{Escape}");
  await userEvent.click(screen.getByRole("combobox", { name: "Run mode: Auto" }));
  await userEvent.keyboard("{Escape}");
  expect(bridge.callsOf("run_cancel")).toEqual([]);
  await userEvent.keyboard("{Escape}");
  await screen.findByText("Stopped before Zuvo replied.");
  await started(1);
  expect(requests()[0]?.prompt.split("\n").at(-1)).toBe("later");
  expect(screen.queryByText(/paused/)).toBeNull();
});

it("leaves the queue sendable when Escape is pressed in the message box", async () => {
  recordRun(id);
  messageQueue.add(id, "later");
  await show();
  await userEvent.click(screen.getByRole("textbox", { name: "Message" }));
  await userEvent.keyboard("{Escape}");
  await started(1);
  expect(requests()[0]?.prompt.split("\n").at(-1)).toBe("later");
});

/** Seven exchanges that fill 96 % of the context. */
function fillContext() {
  for (let n = 1; n <= 7; n++)
    recordRun(id, `ask ${n}`)
      .say(`answer ${n}`)
      .emit("context_usage", {
        used: 96_000,
        window: 100_000,
        categories: [{ id: "messages", tokens: 96_000 }],
      })
      .complete();
}

/** The back end's answer to a compaction that summarised all but the newest 10 messages. */
const summarised = ({ request }: { request?: unknown }) => ({
  method: "summary",
  summary: "Gist",
  kept_messages: (request as RunRequest).history?.slice(-10),
  before_tokens: 96_000,
  after_tokens: 6000,
  tokens_freed: 90_000,
});

it("sends only the summary and the kept messages after a full context is compacted", async () => {
  fillContext();
  bridge.on("compact_session", summarised);
  await show();
  await press("Compact now");
  await screen.findByText("Older messages summarised, 96k → 6k tokens.");
  await type("go on");
  await started(1);
  expect(requests()[0]?.history).toHaveLength(10);
  expect(requests()[0]?.history?.[0]?.content).toBe(
    "[Summary of the earlier part of this conversation]\nGist\n\nask 3",
  );
});

it("queues a message sent during a compaction, then still compacts a context that is too full", async () => {
  fillContext();
  const first = deferred();
  const answers = [first.promise];
  bridge.on("compact_session", (args) => answers.shift() ?? summarised(args));
  await show();
  await press("Compact now");
  await type("go on");
  await waitFor(() => expect(bridge.callsOf("compact_session")).toHaveLength(1));
  expect(screen.getByRole("button", { name: "Compacting…" })).toBeDisabled();
  expect(within(screen.getByRole("region", { name: "Queued messages" })).getByText("go on")).toBeVisible();
  screen.getByText("1 queued · sends after this reply");
  first.reject({ type: "Internal", message: "the model is busy" });
  await screen.findByText("The conversation was too full for Model: 96k → 6k tokens.");
  await started(1);
  expect(bridge.callsOf("compact_session")).toHaveLength(2);
});

it("starts a message with the mode chosen while the conversation was being compacted for it", async () => {
  fillContext();
  const compaction = deferred<ReturnType<typeof summarised>>();
  bridge.on("compact_session", () => compaction.promise);
  await show();
  await type("go on");
  await waitFor(() => expect(bridge.callsOf("compact_session")).toHaveLength(1));
  await chooseManual();
  compaction.resolve(summarised(bridge.callsOf("compact_session")[0]!));
  await started(1);
  expect(requests()[0]?.permissions).toMatchObject({
    approvalLevel: "manual",
    requireDiffApproval: true,
    sessionAllowCommonShell: false,
  });
  expect(bridge.callsOf("run_set_approval_level")).toEqual([]);
});

it("gives a run the approval level chosen while the back end was starting it, which refused it until then", async () => {
  const starting = deferred();
  let hasBegun = false;
  const applied: unknown[] = [];
  bridge.on("run_start", () => starting.promise.then(() => void (hasBegun = true)));
  bridge.on("run_set_approval_level", ({ level }) => {
    if (!hasBegun) return Promise.reject({ type: "NotFound", message: "No active run" });
    applied.push(level);
  });
  vi.spyOn(console, "error").mockImplementation(() => {});
  await show();
  await type("go on");
  await waitFor(() => expect(bridge.callsOf("run_start")).toHaveLength(1));
  await chooseManual();
  expect(requests()[0]?.permissions?.approvalLevel).toBe("auto");
  starting.resolve(undefined);
  await waitFor(() => expect(applied).toEqual(["manual"]));
});

it("stops a server from the dock, and follows a background agent's finish up exactly once", async () => {
  onTestFinished(watchAgentCompletions());
  onTestFinished(subscribeBackgroundAgents());
  const parent = recordRun(id).emit("process_started", { process_id: "p", command: "vite" }).complete();
  bridge.answer("terminal_stop", { treeKillNote: null });
  await show();
  await press("Stop vite");
  await expect.poll(() => bridge.callsOf("terminal_stop")).toEqual([{ terminalId: "p" }]);

  onTestFinished(watchTasksDock());
  act(() => bridge.emit("terminal://background-notice", { count: 2 }));
  expect(screen.getByText(/^2 agent processes kept running while the window was closed/)).toBeVisible();
  await press("Dismiss");
  expect(screen.queryByText(/kept running while the window was closed/)).toBeNull();

  const agent = {
    id: "a",
    runId: "agent-run",
    conversationId: "agent",
    parentRunId: parent.id,
    projectRoot: "/project",
    origin: "agent",
    title: "Survey",
    prompt: "Look",
  };
  const announce = (state: BgAgentRecord["state"]) =>
    act(() => bridge.emit("bg-agent://changed", { ...agent, state }));
  announce("running");
  new ScriptedRun("agent-run").say("Found it.").complete();
  announce("done");
  announce("done");
  const followUp = await started(1);
  expect(requests()[0]?.prompt).toContain("[Background agent finished] Survey. Result: Found it.");
  await screen.findByText("Message from subagent");
  followUp.say("It is found.").complete();
  await type("thanks");
  await started(2);
  expect(requests()[1]?.prompt).not.toContain("Background agent finished");
});

it("sends in a project not yet trusted under its notice, hands a refused message back, and takes back a trust that could not be stored", async () => {
  useProject.setState({ project: { path: "/project", name: "project", trusted: false } });
  bridge
    .fail("workspace_trust_set", "read-only database")
    .answer("workspace_info", { path: "/project", is_trusted: false });
  await show();
  await type("what does it do?");
  await (await started(1)).say("It adds.").complete();
  expect(requests()[0]?.workspaceRoot).toBe("/project");
  expect(
    screen.getByText(/is untrusted — Zuvo can read it, but shell commands and file writes/),
  ).toBeVisible();

  bridge.fail("workspace_open", "gone");
  await type("hello");
  await screen.findByText("Couldn't open this project folder.");
  await waitFor(() => expect(screen.getByRole("textbox")).toHaveValue("hello"));
  await act(() => setProjectTrust(true));
  expect(screen.getByText("read-only database")).toBeInTheDocument();
  expect(useProject.getState().project?.trusted).toBe(false);
});

it("drops the next-step hint once a message has been sent, even one that is refused", async () => {
  await show();
  await type("hello");
  const run = await started(1);
  await run.say("Done.\n\nNext: run the tests").complete();
  const ghost = () => document.querySelector(".composer-ghost")?.textContent;
  await waitFor(() => expect(ghost()).toBe("run the tests"));
  bridge.fail("workspace_open", "gone");
  await type("go on");
  await screen.findByText("Couldn't open this project folder.");
  const box = screen.getByRole("textbox", { name: "Message" });
  await waitFor(() => expect(box).toHaveValue("go on"));
  await userEvent.clear(box);
  expect(ghost()).toBeUndefined();
});

it("spends the next-step hint on a refused retry, and closes the edit that a refused message leaves", async () => {
  await show();
  await type("hello");
  await (await started(1)).say("Done.\n\nNext: run the tests").complete();
  const ghost = () => document.querySelector(".composer-ghost")?.textContent;
  await waitFor(() => expect(ghost()).toBe("run the tests"));
  bridge.fail("workspace_open", "gone");
  await press("Retry");
  await screen.findByText("Couldn't open this project folder.");
  expect(ghost()).toBeUndefined();

  await press("Edit");
  await userEvent.type(screen.getByRole("textbox", { name: "Edit message" }), " again");
  await press("Save");
  await waitFor(() => expect(screen.queryByRole("textbox", { name: "Edit message" })).toBeNull());

  useBrowserMode.setState({ armed: true });
  await type("look");
  await waitFor(() => expect(useBrowserMode.getState().armed).toBe(false));
  screen.getByText("Couldn't open this project folder.");
});

it("keeps a dismissed next-step card away when the conversation is shown again", async () => {
  const view = await show();
  await type("hello");
  const run = await started(1);
  await run.say("Done.\n<next-card>\nask: Run the tests?\nyes: Run them\n</next-card>").complete();
  const card = await screen.findByRole("region", { name: "Next step" });
  await userEvent.click(within(card).getByRole("button", { name: "Dismiss" }));
  expect(screen.queryByRole("region", { name: "Next step" })).toBeNull();
  view.unmount();
  await show();
  await screen.findByText("Done.");
  expect(screen.queryByRole("region", { name: "Next step" })).toBeNull();
});

it("keeps the answers begun on a question when the conversation is shown again", async () => {
  const run = recordRun(id);
  const view = await show();
  run.emit("user_input_required", {
    tool_call_id: "q",
    questions: [
      { header: "Db", question: "Which database?", options: ["Postgres", "SQLite"] },
      { header: "Orm", question: "Which layer?", options: ["None", "Drizzle"] },
    ],
  });
  await userEvent.click(await screen.findByRole("radio", { name: /SQLite/ }));
  await press("Next");
  await userEvent.click(screen.getByRole("radio", { name: "Other" }));
  await userEvent.type(screen.getByRole("textbox", { name: "Your own answer" }), "Kysely");
  view.unmount();
  await show();
  expect(await screen.findByText("2 of 2")).toBeInTheDocument();
  expect(screen.getByRole("button", { name: "Next question" })).toHaveTextContent(/^›$/);
  expect(screen.getByRole("textbox", { name: "Your own answer" })).toHaveValue("Kysely");
  await press("Previous question");
  expect(screen.getByRole("radio", { name: /SQLite/ })).toBeChecked();
  expect(screen.getByRole("button", { name: "Previous question" })).toHaveTextContent(/^‹$/);
});

it("keeps a question busy while its answer is on its way, and never sends the answer twice", async () => {
  const answer = deferred();
  bridge.on("run_answer", () => answer.promise);
  const run = recordRun(id);
  const view = await show();
  const ask = () =>
    run.emit("user_input_required", {
      tool_call_id: "q",
      questions: [{ header: "Go", question: "Go on?", options: ["Yes", "No"] }],
    });
  ask();
  await userEvent.click(await screen.findByRole("radio", { name: /Yes/ }));
  await userEvent.dblClick(screen.getByRole("button", { name: /Submit/ }));
  view.unmount();
  await show();
  await act(ask);
  const card = () => screen.getByRole("group", { name: "Question from Zuvo" });
  expect(card()).toHaveAttribute("aria-busy", "true");
  expect(screen.getByRole("button", { name: /Submit/ })).toBeDisabled();
  await userEvent.keyboard("{Enter}");
  expect(bridge.callsOf("run_answer")).toHaveLength(1);

  await act(async () => answer.reject({ type: "Internal", message: "Invalid answer: pick again" }));
  expect(within(card()).getByRole("alert")).toHaveTextContent("pick again");
  expect(card()).toHaveAttribute("aria-busy", "false");
});

it("offers the next step of a run that ended while its conversation was out of sight", async () => {
  const view = await show();
  await type("hello");
  const run = await started(1);
  view.unmount();
  await act(() => run.say("Done.\n\nNext: run the tests").complete());
  await show();
  await waitFor(() => expect(document.querySelector(".composer-ghost")?.textContent).toBe("run the tests"));
});

it("offers no next step for a run that ends while an input method composes in the box", async () => {
  service.answer("POST /zuvo/suggest-next", { s: "ship the pears", c: 0.9 });
  await show();
  await type("sort the pears");
  const run = await started(1);
  const box = screen.getByRole("textbox", { name: "Message" });
  fireEvent.compositionStart(box);
  await act(() => run.say("Sorted.\n\nNext: run the tests").complete());
  fireEvent.compositionEnd(box);
  expect(document.querySelector(".composer-ghost")).toBeNull();
  expect(service.requestsTo("POST /zuvo/suggest-next")).toEqual([]);
});

it("asks for a next step with the newest messages only", async () => {
  service.answer("POST /zuvo/suggest-next", { s: "ship the pears", c: 0.9 });
  for (const n of [1, 2, 3, 4]) recordRun(id, `ask ${n}`).say(`answer ${n}`).complete();
  await show();
  await type("sort the pears");
  const run = await started(1);
  await act(() => run.say("They are sorted by ripeness.").complete());
  const lastAsked = () =>
    (
      service.requestsTo("POST /zuvo/suggest-next").at(-1)?.body as { messages: { content: string }[] }
    )?.messages.map(({ content }) => content);
  await waitFor(() =>
    expect(lastAsked()).toEqual([
      "ask 3",
      "answer 3",
      "ask 4",
      "answer 4",
      "sort the pears",
      "They are sorted by ripeness.",
    ]),
  );
});

it.each([
  ["NotAuthorized", "cancelled"],
  ["Internal", "failed"],
])("settles a run whose start is refused as %s", async (errorType, status) => {
  bridge.fail("run_start", "Session expired — sign in again", errorType);
  await show();
  await type("hello");
  await waitFor(() => expect(selectLatestRun(sessionStore.getState(), id)?.status).toBe(status));
});

it("gives the composer the focus when Escape on an approval card that has it stops the run", async () => {
  const run = recordRun(id);
  render(
    <main>
      <ToastProvider>
        <ConversationView conversationId={id} />
      </ToastProvider>
    </main>,
  );
  await act(vi.dynamicImportSettled);
  act(() => void run.ask("1", "read_file", { path: "notes.txt" }));
  const allow = await screen.findByRole("button", { name: "Allow once" });
  await waitFor(() => expect(allow).toHaveFocus());
  await userEvent.keyboard("{Escape}");
  await waitFor(() => expect(screen.queryByRole("group", { name: "Approval required" })).toBeNull());
  await userEvent.keyboard("typed after");
  expect(screen.getByRole("textbox", { name: "Message" })).toHaveValue("typed after");
});

it("leaves the focus in the terminal when an approval or a question arrives", async () => {
  const run = recordRun(id);
  await show();
  render(<textarea aria-label="Terminal input" />);
  const terminal = screen.getByRole("textbox", { name: "Terminal input" });
  await userEvent.click(terminal);

  act(() => {
    run.ask("1", "run_command", { command: "rm -rf build" }).emit("user_input_required", {
      tool_call_id: "2",
      questions: [{ header: "Go", question: "Go on?", options: ["Yes", "No"] }],
    });
  });
  const allow = await screen.findByRole("button", { name: "Allow once" });
  await waitFor(() => expect(allow).toBeEnabled());
  await userEvent.keyboard("1{Enter}");
  expect(terminal).toHaveValue("1\n");
});

it("asks before switching the model after a run that read from the prompt cache", async () => {
  service.answer("GET /agent/v1/models", {
    models: ["m", "n"].map((model) => ({ id: model, version: `Model ${model}`, provider: "openai" })),
  });
  recordRun(id)
    .emit("cost_update", { tokens_prompt: 900, tokens_cache_read: 800, cost_usd_micros: 7 })
    .say("Done.")
    .complete();
  await show();
  await press(/^Model: Model m/);
  await userEvent.type(screen.getByRole("textbox", { name: "Search models" }), "Model n");
  await userEvent.click(
    within(screen.getByRole("dialog", { name: "Models" })).getByRole("button", { name: /Model n/ }),
  );
  expect(await screen.findByRole("alertdialog", { name: "Switch model?" })).toBeInTheDocument();
});

it("lists a skill that the project got while the conversation was open, once / is typed", async () => {
  bridge.answer("skills_list", []);
  await show();
  await screen.findByRole("textbox", { name: "Message" });
  await waitFor(() => expect(bridge.callsOf("skills_list").length).toBeGreaterThan(0));
  const skill = { name: "notes", description: "Keeps notes", status: "loaded" };
  bridge
    .answer("skills_list", [skill])
    .answer("commands_list", [{ ...skill, name: "review", argumentHint: "" }]);
  await userEvent.type(screen.getByRole("textbox", { name: "Message" }), "/");
  for (const name of [/^\/notes/, /^\/review/])
    expect(await screen.findByRole("option", { name })).toBeVisible();
});

it("draws a running run's checklist from its update_plan call", async () => {
  const steps = [
    { step: "Read the notes", status: "done" },
    { step: "Fix the add function", status: "active" },
  ];
  const run = recordRun(id).start("p", "update_plan", { steps }).end("p", { output: "Plan updated." });
  await show();
  expect(await screen.findByLabelText("1 of 2 steps done")).toBeVisible();
  act(() => void run.complete());
  expect(screen.queryByLabelText("1 of 2 steps done")).toBeNull();
});
