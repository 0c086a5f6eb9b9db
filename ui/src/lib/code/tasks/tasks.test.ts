import { describe, expect, it } from "vitest";
import type { BgAgentRecord } from "@/lib/platform/ipc";
import type { Helper, Run } from "@/lib/session";
import { processesForConversation, type Task, taskTitle } from "./tasks";

const helper = (id: string, status: Helper["status"], startedAt: number): Helper => ({
  id,
  role: "reviewer",
  task: `Check   part ${id}`,
  status,
  startedAt,
  result: status === "running" ? undefined : `Answer ${id}`,
  steps: [],
});

const run = {
  id: "r",
  conversationId: "c",
  status: "running",
  activityIds: [],
  helpers: [helper("1", "stopped", 1), helper("2", "done", 2), helper("3", "running", 3)],
} as unknown as Run;

const record = {
  id: "bg",
  runId: "bg-run",
  conversationId: "bg-conversation",
  parentRunId: "r",
  projectRoot: "/project",
  title: "Survey",
  prompt: "Look around",
  state: "cancelled",
  createdAt: 0,
  lastNote: "Read 3 files",
} as BgAgentRecord;

describe("the tasks of a conversation", () => {
  it("lists helpers and background agents as the rows of their work, newest first", () => {
    const rows = processesForConversation([run], "c", [record], "/project").map(
      ({ id, label, command, status, mode, tail }) => ({ id, label, command, status, mode, tail }),
    );
    expect(rows).toEqual([
      {
        id: "3",
        label: "reviewer",
        command: "Check   part 3",
        status: "running",
        mode: "foreground",
        tail: undefined,
      },
      {
        id: "2",
        label: "reviewer",
        command: "Check   part 2",
        status: "exited",
        mode: "foreground",
        tail: "Answer 2",
      },
      {
        id: "1",
        label: "reviewer",
        command: "Check   part 1",
        status: "killed",
        mode: "foreground",
        tail: "Answer 1",
      },
      {
        id: "bg",
        label: "general",
        command: "Survey",
        status: "killed",
        mode: "background",
        tail: "Read 3 files",
      },
    ]);
  });
});

describe("the title of a task", () => {
  const long = `npm run dev -- --host 127.0.0.1 --port 5173 --strictPort  --open`;
  it.each([
    ["the command, its spaces collapsed", { command: "  npm   run dev ", label: "dev" }, "npm run dev"],
    ["the label for a blank command", { command: " \n\t ", label: "dev server" }, "dev server"],
    ["a fallback without either", { command: "", label: "" }, "Background process"],
    ["a fallback for an agent", { command: " ", label: "", kind: "agent" as const }, "Sub agent"],
    ["a long command cut", { command: long, label: "" }, `${long.slice(0, 55).trimEnd()}…`],
  ])("is %s", (_, fields, title) => {
    expect(taskTitle({ id: "t", runId: "r", status: "running", kind: "process", ...fields } as Task)).toBe(
      title,
    );
  });
});
