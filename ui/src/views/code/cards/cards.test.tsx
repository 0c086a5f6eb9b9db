import { act, render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { beforeEach, expect, it, vi } from "vitest";
import { processesForConversation } from "@/lib/code/tasks/tasks";
import { useProject } from "@/lib/platform/project/store";
import { sessionStore } from "@/lib/session";
import { settingsStore } from "@/lib/settings";
import { installFakeBridge, installScriptedService } from "@/testing";
import { recordRun, type ScriptedRun } from "@/testing/scripted-run";
import { ToastProvider, useEscape } from "@/views/ui";
import { ConversationView } from "../ConversationView";
import { HelperCard } from "./HelperCard";

vi.mock("@/views/composer/RichInput", async () => ({
  RichInput: (await import("@/views/composer/PlainInput")).PlainInput,
}));

let id: string;
let bridge: ReturnType<typeof installFakeBridge>;

beforeEach(() => {
  bridge = installFakeBridge();
  for (const command of ["run_cancel", "run_approve", "workspace_info"]) bridge.answer(command);
  installScriptedService().answer("GET /agent/v1/models", { models: [] });
  settingsStore.updateModel({ activeModelId: "m", activeModelLabel: "Model", activeProvider: "OpenAI" });
  useProject.setState({ project: { path: "/project", name: "project", trusted: true } });
  sessionStore.reset();
  id = crypto.randomUUID();
});

async function show(script: (run: ScriptedRun) => void, onRunCommand?: (command: string) => void) {
  const run = recordRun(id);
  script(run);
  render(
    <ToastProvider>
      <ConversationView conversationId={id} onRunCommand={onRunCommand} />
    </ToastProvider>,
  );
  await act(vi.dynamicImportSettled);
  return run;
}

const diffOf = (lines: number) =>
  ["--- a/a.ts", "+++ b/a.ts", `@@ -1,${lines} +1,${lines} @@`]
    .concat(Array.from({ length: lines }, (_, line) => `-old ${line}\n+new ${line}`))
    .join("\n");

it.each([
  [
    "a denied call says so while folded",
    (run: ScriptedRun) => {
      run.ask("1", "run_command", { command: "make deploy" });
      sessionStore.recordApprovalDecision(`${run.id}:1`, "denied");
      run.end("1", { ok: false, error: "The user denied this." });
    },
    "Not allowed",
  ],
  [
    "a call that waited for approval until its run ended never ran",
    (run: ScriptedRun) => run.ask("1", "run_command", { command: "make deploy" }).complete(),
    "Not run",
  ],
  [
    "a project without tests is no failure",
    (run: ScriptedRun) =>
      run.start("1", "run_tests").end("1", { ok: false, stderr: "No test command detected in /project" }),
    "No tests found",
  ],
])("%s", async (_, script, shown) => {
  await show(script);
  expect(await screen.findByText(shown)).toBeInTheDocument();
  expect(screen.queryByText(/denied this|in \/project/)).not.toBeInTheDocument();
});

it("tells in the turn that a question waits for its answer, and what the answer was", async () => {
  const questions = [{ header: "Db", question: "Which database?", options: ["Postgres", "SQLite"] }];
  const run = await show((run) =>
    run.start("q", "ask_user", { questions }).emit("user_input_required", { tool_call_id: "q", questions }),
  );
  expect(await screen.findByText("Waiting for an answer…")).toBeInTheDocument();
  expect(screen.getByRole("group", { name: "Question from Zuvo" })).toBeInTheDocument();
  act(() => {
    run.end("q", { answers: [{ header: "Db", selected: ["SQLite"] }] });
  });
  expect(screen.queryByText("Waiting for an answer…")).not.toBeInTheDocument();
});

it.each([
  ["one file", { path: "a.ts" }],
  ["several files, and no one path", {}],
])("opens a patch's diff at once, sixteen lines at a time: %s", async (_, path) => {
  await show((run) => run.start("1", "apply_patch", path).end("1", { ok: true, ...path, diff: diffOf(10) }));
  const shows = (text: string) => document.body.textContent?.includes(text);
  const more = await screen.findByRole("button", { name: "Show 4 more lines" });
  expect([shows("new 7"), shows("old 8")]).toEqual([true, false]);
  await userEvent.click(more);
  expect(shows("new 9")).toBe(true);
});

it("shows a helper that outlived its cancelled run as stopped, and offers no stop", async () => {
  await show((run) =>
    run
      .start("1", "delegate", { task: "Survey the tests" })
      .emit("subagent_spawned", {
        subagent_id: "h",
        role: "explore",
        task: "Survey the tests",
        tool_call_id: "1",
      })
      .emit("subagent_step", { subagent_id: "h", step_id: "s", tool: "grep", status: "running" })
      .emit("run_error", { code: "ZUVO_RUN_CANCELLED", message: "Cancelled" }),
  );
  expect(await screen.findByText("Stopped")).toBeInTheDocument();
  expect(screen.queryByRole("button", { name: /^Stop helper/ })).not.toBeInTheDocument();
});

it("names a background agent by its whole task, and one that a helper sent there by at most 80 characters", async () => {
  const task = `Count the trees of ${"the long orchard ".repeat(6)}`.trim();
  await show((run) =>
    run
      .start("1", "agent", { description: "Trees", run_in_background: true })
      .emit("subagent_spawned", { subagent_id: "a", task, tool_call_id: "1", background: true })
      .start("2", "delegate", { task: "Sort the apples" })
      .emit("subagent_spawned", { subagent_id: "b", task, tool_call_id: "2", background: true })
      .say("And one more.")
      .start("3", "delegate", { task: "Rest" })
      .emit("subagent_spawned", { subagent_id: "c", task: " ", tool_call_id: "3", background: true }),
  );
  const lines = (await screen.findAllByTitle(/^Show .* in Background tasks$/)).map((line) => line.title);
  expect(lines).toEqual([
    `Show ${task} in Background tasks`,
    `Show ${task.slice(0, 79)}… in Background tasks`,
    "Show Background agent in Background tasks",
  ]);
});

it("offers to run a reply's commands, but not those in a helper's answer or a background agent's message", async () => {
  const fence = (command: string) => `\`\`\`bash\n${command}\n\`\`\``;
  await show((run) => {
    run
      .say(`${fence("ls")}\n\n`)
      .start("1", "delegate", { task: "Clean up" })
      .emit("subagent_spawned", { subagent_id: "h", task: "Clean up", tool_call_id: "1" })
      .emit("subagent_complete", {
        subagent_id: "h",
        ok: true,
        result: `Run this:\n\n${fence("rm -r build")}`,
      });
    const result = `Then this:\n\n${fence("rm -r dist")}`;
    sessionStore.recordAgentNotice(run.id, { agentId: "a", title: "Tidy", status: "done", result });
    run.complete();
  }, vi.fn());
  await userEvent.click(await screen.findByRole("button", { name: "Show answer" }));
  expect(await screen.findByText("Run this:")).toBeInTheDocument();
  await userEvent.click(await screen.findByRole("button", { name: /Message from subagent/ }));
  expect(await screen.findByText("Then this:")).toBeInTheDocument();
  expect(screen.getAllByRole("button", { name: "Run" })).toHaveLength(1);
});

it("judges a request by its command and its justification's words, not by the back end's fields", async () => {
  await show((run) => {
    run.ask("1", "run_command", { command: "ls | wc -l" }, { risk: "Critical" });
    run.ask("2", "run_command", { command: "rm -r build" }, { risk: "Elevated" });
    run.ask("3", "mcp__db__query", {}, { server_trust: "untrusted", justification: "Trust: trusted tools." });
    run.ask("4", "mcp__db__drop", {}, { server_trust: "allow_tools", justification: "Not yet trusted." });
    run.ask("5", "edit_file", { path: "a.ts", oldString: "not in the file", newString: "b" });
    const diff = "--- calc.py\n+++ calc.py\n@@ -1 +1 @@\n-return a + b\n+return b + a\n";
    run.ask("6", "edit_file", { path: "calc.py", oldString: "a + b", newString: "b + a" }, { diff });
  });
  const [listing, removal, trusted, untrusted, edit, validEdit] = screen
    .getAllByRole("group", { name: "Approval required" })
    .map((card) => within(card));
  expect(listing?.getByText("Elevated risk")).toBeInTheDocument();
  expect(removal?.getByText("Sensitive")).toBeInTheDocument();
  expect(trusted?.getByText("Trusted tools")).toBeInTheDocument();
  expect(untrusted?.getByText("Untrusted")).toBeInTheDocument();
  const forTheServer = { name: "Allow this tool for this server" };
  expect(trusted?.getByRole("button", forTheServer)).toBeInTheDocument();
  expect(untrusted?.getAllByRole("button").map((button) => button.textContent)).toEqual([
    "Deny",
    "Allow once",
  ]);
  expect(edit?.getByText("The agent has not sent a preview for this write.")).toBeInTheDocument();
  expect(edit?.queryByText("not in the file")).not.toBeInTheDocument();
  const added = validEdit?.getAllByText("b + a").map((mark) => mark.closest("code")?.textContent);
  expect(added).toEqual(["return b + a"]);
  expect(validEdit?.queryByText(/has not sent a preview/)).not.toBeInTheDocument();
});

function Drawer({ onClose }: { onClose(): void }) {
  useEscape(true, onClose);
  return null;
}

it.each([
  [
    "an approval's command",
    (run: ScriptedRun) => run.ask("1", "run_command", { command: "make" }),
    () => screen.findByRole("group", { name: "Command to approve" }),
  ],
  [
    "the title of an edit's approval",
    (run: ScriptedRun) => run.ask("1", "edit_file", { path: "a.ts", oldString: "a", newString: "b" }),
    () => screen.findByText("Approval required"),
  ],
  [
    "a question's title",
    (run: ScriptedRun) =>
      run.emit("user_input_required", {
        tool_call_id: "q",
        questions: [{ header: "Go", question: "Go on?", options: ["Yes", "No"] }],
      }),
    () => screen.findByText("Go on?"),
  ],
])(
  "Escape after a click on %s stops the run, even while a drawer would take the key",
  async (_, script, find) => {
    const closeDrawer = vi.fn();
    await show(script);
    render(<Drawer onClose={closeDrawer} />);
    await userEvent.click(await find());
    await userEvent.keyboard("{Escape}");
    expect(bridge.callsOf("run_cancel")).toEqual([{ conversationId: id }]);
    expect(closeDrawer).not.toHaveBeenCalled();
  },
);

it("gives as the reason for an approval what the agent wrote, not the question the card already asks", async () => {
  await show((run) => {
    run.ask("1", "run_command", { command: "make" }, { justification: "Allow run_command?" });
    run.ask("2", "run_command", { command: "make test", justification: "To see the build pass" });
  });
  const reasons = screen.getAllByText("Reason").map((term) => term.nextElementSibling?.textContent);
  expect(reasons).toEqual(["To see the build pass"]);
});

it.each([
  [
    "a read, and a failed edit that a later edit of the file made good",
    (run: ScriptedRun) =>
      run
        .start("1", "read_file", { path: "a.ts" })
        .end("1", { ok: true })
        .start("2", "edit_file", { path: "a.ts" })
        .end("2", { ok: false, error: "oldString not found" })
        .start("3", "edit_file", { path: "a.ts" })
        .end("3", { diff: diffOf(1), path: "a.ts", plus: 1, minus: 1 }),
    "Read a file, edited a file",
    2,
  ],
  [
    "two files read",
    (run: ScriptedRun) =>
      run
        .start("1", "read_file", { path: "a.ts" })
        .end("1", { ok: true })
        .start("2", "read_file", { path: "b.ts" })
        .end("2", { ok: true }),
    "Read 2 files",
    2,
  ],
])("a group's head gives its summary and the number of its calls: %s", async (_, script, summary, calls) => {
  await show((run) => script(run).complete());
  const head = (await screen.findByText(summary)).closest("button")!;
  expect(within(head).getByLabelText(`${calls} tool calls`)).toHaveTextContent(String(calls));
  expect(head.textContent).toBe(`${summary}${calls}`);
});

it("gives an edit's View diff before the head's chevron, which folds the card", async () => {
  await show((run) =>
    run
      .start("1", "edit_file", { path: "a.ts" })
      .end("1", { diff: diffOf(1), path: "a.ts", plus: 1, minus: 1 })
      .complete(),
  );
  const viewDiff = await screen.findByRole("button", { name: "View diff" });
  const head = viewDiff.parentElement!;
  expect(viewDiff.nextElementSibling).toHaveClass("step-chevron");
  expect(head.lastElementChild).toBe(viewDiff.nextElementSibling);
  const toggle = within(head).getByRole("button", { expanded: true });
  await userEvent.click(toggle);
  expect(toggle).toHaveAttribute("aria-expanded", "false");
});

it("offers to open an edited file only in the editors that this computer has", async () => {
  bridge.answer("app_installed_editors", ["cursor"]);
  await show((run) =>
    run
      .start("1", "write_file", { path: "a.ts" })
      .end("1", { diff: diffOf(1), path: "a.ts" })
      .complete(),
  );
  await userEvent.click(await screen.findByRole("button", { name: "Open in" }));
  await screen.findByRole("menuitem", { name: /Cursor/ });
  expect(screen.queryByRole("menuitem", { name: /VS Code/ })).not.toBeInTheDocument();
  screen.getByRole("menuitem", { name: /Show in folder/ });
});

it("shows a listing of the background tasks on a process card", async () => {
  await show((run) =>
    run.start("1", "process_list").end("1", { ok: true, stdout: "p  npm run dev" }).complete(),
  );
  expect(await screen.findByText("Background process")).toBeInTheDocument();
  expect(screen.queryByText("Process list")).not.toBeInTheDocument();
});

it.each([
  ["running", "Show"],
  ["done", "Show answer"],
] as const)("a %s helper's answer opens at %j", async (status, label) => {
  const helper = {
    id: "h",
    role: "explorer",
    task: "Look",
    status,
    startedAt: 0,
    result: "Found it",
    steps: [],
  };
  render(<HelperCard helper={helper} runId="r" />);
  await userEvent.click(screen.getByRole("button", { name: label }));
  expect(screen.getByText("Found it")).toBeInTheDocument();
  expect(screen.getByRole("button", { name: status === "running" ? "Show" : "Hide answer" })).toHaveAttribute(
    "aria-expanded",
    "true",
  );
});

it("keeps an ended server's status and time on its card once the task list is cleared, with no link to it", async () => {
  await show((run) =>
    run
      .start("1", "process_start", { command: "npm run dev" })
      .emit("process_started", { process_id: "p", command: "npm run dev", started_at: 1_000 })
      .end("1", { ok: true, process_id: "p", status: "running" })
      .emit("process_exited", { process_id: "p", exit_code: 0, ended_at: 66_000 }),
  );
  expect(sessionStore.clearFinishedProcesses(id)).toEqual(["p"]);
  expect(await screen.findByText("Completed · exit 0")).toBeInTheDocument();
  expect(screen.getByText("1m 5s")).toBeInTheDocument();
  expect(screen.queryByText("View in Background tasks")).not.toBeInTheDocument();
  expect(sessionStore.clearFinishedProcesses(id)).toEqual([]);
  expect(processesForConversation(sessionStore.getState().runs, id)).toEqual([]);
});

it("opens a full rules file in the editor dialog, where it can be condensed", async () => {
  const learned = "/project/.zuvo/rules/learned.md";
  const rule = { id: "l", scope: "project", label: "learned", path: learned, status: "loaded", globs: [] };
  bridge.answer("rules_list", [rule]).answer("instructions_file_read", `- ${"Keep it short. ".repeat(300)}`);
  await show((run) =>
    run
      .start("1", "remember", { rule: "Use tabs" })
      .emit("rule_proposal", { proposal_id: "p", text: "Use tabs", scope: "project", target: "learned.md" })
      .end("1", { ok: true, proposal_id: "p" }),
  );
  await userEvent.click(await screen.findByRole("button", { name: "Save rule" }));
  await userEvent.click(await screen.findByRole("button", { name: "Open the file" }));
  expect(await screen.findByRole("dialog", { name: "Edit file" })).toHaveTextContent("rules/learned.md");
  expect(await screen.findByRole("textbox", { name: "File contents" })).toHaveValue(
    `- ${"Keep it short. ".repeat(300)}`,
  );
  expect(bridge.callsOf("instructions_file_write")).toEqual([]);
});

it("tells of a helper that could not be stopped in plain words, not the system's", async () => {
  bridge.fail(
    "helper_cancel",
    'kill: Os { code: 1, kind: PermissionDenied, message: "Operation not permitted" }',
  );
  await show((run) =>
    run
      .start("1", "delegate", { task: "Survey the tests" })
      .emit("subagent_spawned", { subagent_id: "h", task: "Survey the tests", tool_call_id: "1" }),
  );
  await userEvent.click(await screen.findByRole("button", { name: "Stop helper: Survey the tests" }));
  expect(await screen.findByText("Something went wrong. Please try again.")).toBeInTheDocument();
  expect(screen.queryByText(/Os \{/)).not.toBeInTheDocument();
});

it("gives a live turn its actions, and no preamble once a hook's line is shown", async () => {
  await show((run) =>
    run.emit("hook_result", { hook_event: "RunStart", outcome: "context", label: "rules" }),
  );
  expect(await screen.findByText(/Hook context added · rules/)).toBeInTheDocument();
  expect(screen.queryByText("Reading “Do it”…")).not.toBeInTheDocument();
  expect(screen.getByRole("button", { name: "Good response" })).toBeInTheDocument();
  expect(screen.getByRole("button", { name: "Retry" })).toBeDisabled();
});
