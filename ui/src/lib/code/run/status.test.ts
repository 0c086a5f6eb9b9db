import { expect, it } from "vitest";
import type { Activity, Run } from "@/lib/session";
import { preamblePhrases, runStatus, STALL_MS, thinkingTime } from "./status";

const run = (change: Partial<Run> = {}): Run => ({
  id: "run",
  conversationId: "conversation",
  title: "Untitled run",
  mode: "Auto",
  startedAt: 0,
  status: "running",
  activityIds: [],
  ...change,
});

it("quotes a long request at a word, within 44 characters", () => {
  const request =
    "Rename every helper in the parser module so the names say what they do, then run the tests";
  const [first = ""] = preamblePhrases(run({ title: request }));
  const quoted = first.slice("Reading “".length, -"”…".length);
  expect(quoted).toBe("Rename every helper in the parser module so…");
  expect(quoted.length - 1).toBeLessThanOrEqual(44);
  expect(preamblePhrases(run({ mode: "Plan", workspaceName: "shop" }))).toEqual([
    "Reading your request…",
    "Getting oriented in shop…",
    "Weighing the approach…",
    "Outlining the steps…",
    "This one is taking a little longer…",
  ]);
});

it("tells a silent model from a run that waits on the user or a tool", () => {
  const silent = STALL_MS + 1000;
  const tool = { id: "call", name: "run_command", status: "running" } as Activity;
  const cases: [Partial<Run>, Activity[], string][] = [
    [{ phase: "thinking", lastEventAt: 0 }, [], "waiting for the model…"],
    [{ phase: "thinking", lastEventAt: silent - 1000 }, [], "working…"],
    [{ phase: "awaiting_input", lastEventAt: 0 }, [], "needs your input…"],
    [{ phase: "tool", lastEventAt: 0 }, [tool], "running run_command…"],
    [{ lastEventAt: silent - 1000 }, [], "starting…"],
    [{ phase: "thinking", notice: "Retrying in 4s", lastEventAt: 0 }, [], "Retrying in 4s"],
  ];
  for (const [change, activities, text] of cases)
    expect(runStatus(run(change), activities, silent).text, text).toBe(text);
});

it("writes how long the model thought", () => {
  expect([400, 4_250, 42_000, 125_000].map(thinkingTime)).toEqual([
    "less than a second",
    "4.3s",
    "42s",
    "2m 05s",
  ]);
});
