import { act, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { beforeEach, expect, it, vi } from "vitest";
import { useProject } from "@/lib/platform/project/store";
import { sessionStore } from "@/lib/session";
import { settingsStore } from "@/lib/settings";
import { type FakeBridge, installFakeBridge, installScriptedService } from "@/testing";
import { recordRun, type ScriptedRun } from "@/testing/scripted-run";
import { ToastProvider } from "@/views/ui";
import { ConversationView } from "../ConversationView";

vi.mock("@/views/composer/RichInput", async () => ({
  RichInput: (await import("@/views/composer/PlainInput")).PlainInput,
}));

let id: string;
let bridge: FakeBridge;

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

it("opens a patch's diff at once, sixteen lines at a time", async () => {
  await show((run) =>
    run.start("1", "apply_patch", { path: "a.ts" }).end("1", { ok: true, path: "a.ts", diff: diffOf(10) }),
  );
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

it("offers to run a reply's commands, but not those in a helper's answer", async () => {
  const fence = (command: string) => `\`\`\`bash\n${command}\n\`\`\``;
  await show(
    (run) =>
      run
        .say(`${fence("ls")}\n\n`)
        .start("1", "delegate", { task: "Clean up" })
        .emit("subagent_spawned", { subagent_id: "h", task: "Clean up", tool_call_id: "1" })
        .emit("subagent_complete", {
          subagent_id: "h",
          ok: true,
          result: `Run this:\n\n${fence("rm -r build")}`,
        }),
    vi.fn(),
  );
  await userEvent.click(await screen.findByRole("button", { name: "Show answer" }));
  expect(await screen.findByText("Run this:")).toBeInTheDocument();
  expect(screen.getAllByRole("button", { name: "Run" })).toHaveLength(1);
});

it("gives as the reason for an approval what the agent wrote, not the question the card already asks", async () => {
  await show((run) => {
    run.ask("1", "run_command", { command: "make" }, "Allow run_command?");
    run.ask("2", "run_command", { command: "make test", justification: "To see the build pass" });
  });
  const reasons = screen.getAllByText("Reason").map((term) => term.nextElementSibling?.textContent);
  expect(reasons).toEqual(["To see the build pass"]);
});

it("marks a finished run's folded calls while an edit waits for Keep or Undo", async () => {
  await show((run) =>
    run
      .start("1", "read_file", { path: "a.ts" })
      .end("1", { ok: true })
      .start("2", "edit_file", { path: "a.ts" })
      .end("2", { diff: diffOf(1), path: "a.ts", plus: 1, minus: 1 })
      .complete(),
  );
  const mark = await screen.findByText("1 edit to keep or undo");
  await userEvent.click(mark);
  await userEvent.click(await screen.findByRole("button", { name: "Keep" }));
  expect(mark).not.toBeInTheDocument();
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
