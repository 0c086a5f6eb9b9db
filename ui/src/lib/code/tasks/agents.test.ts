import { expect, onTestFinished, test, vi } from "vitest";
import type { BgAgentRecord } from "@/lib/platform/ipc";
import { useToasts } from "@/lib/base/toasts";
import { sendMessage } from "@/lib/code/run/send";
import { useModelAvailability } from "@/lib/models/availability";
import { selectLatestRun, selectRun, selectTranscript, sessionStore } from "@/lib/session";
import { settingsStore } from "@/lib/settings";
import { codeConversations } from "@/lib/session/conversations";
import { installFakeBridge } from "@/testing";
import { recordRun, ScriptedRun } from "@/testing/scripted-run";
import { restoreAgentTranscript, useTranscriptRestores } from "./agent-conversations";
import { registerFollowUpSender, watchAgentCompletions } from "./agent-results";
import { subscribeBackgroundAgents } from "./agents";

const agent = (id: string, parentRunId: string, state: BgAgentRecord["state"]) =>
  ({
    id,
    runId: `${id}-run`,
    conversationId: `${id}-conversation`,
    parentRunId,
    projectRoot: "/project",
    origin: "agent",
    title: `Survey ${id}`,
    prompt: "Look",
    state,
    createdAt: 1_000,
    startedAt: 1_000,
    finishedAt: 66_000,
  }) as BgAgentRecord;

test("an agent that had finished before the start is listed under its parent, settled, and restored once", async () => {
  sessionStore.reset();
  const parent = recordRun("parent").complete();
  const steps = new ScriptedRun("old-run", () => {}).say("Found it.").complete().lines;
  const bridge = installFakeBridge()
    .answer("bg_agent_list", [agent("old", parent.id, "done")])
    .answer("bg_agent_events", { events: steps, truncated: false });
  onTestFinished(watchAgentCompletions());
  onTestFinished(subscribeBackgroundAgents());

  await vi.waitFor(() => expect(selectRun(sessionStore.getState(), "old-run")?.status).toBe("completed"));
  expect(codeConversations.findAnywhere("old-conversation")).toMatchObject({
    kind: "background",
    parentConversationId: "parent",
  });

  const record = agent("old", parent.id, "done");
  await restoreAgentTranscript(record);
  await restoreAgentTranscript(record);
  expect(useTranscriptRestores.getState().old).toEqual({ status: "done", truncated: false, restored: 2 });
  expect(bridge.callsOf("bg_agent_events")).toHaveLength(1);
});

test("the notice of an agent that finishes while its parent works says how long it took", async () => {
  sessionStore.reset();
  const parent = recordRun("parent");
  const bridge = installFakeBridge().answer("bg_agent_list", []);
  onTestFinished(watchAgentCompletions());
  onTestFinished(subscribeBackgroundAgents());
  await vi.waitFor(() => expect(bridge.callsOf("bg_agent_list")).toHaveLength(1));
  bridge.emit("bg-agent://changed", agent("new", parent.id, "running"));
  bridge.emit("bg-agent://changed", agent("new", parent.id, "done"));
  parent.complete();
  const blocks = selectTranscript(sessionStore.getState(), "parent").flatMap((turn) => turn.blocks ?? []);
  expect(blocks).toContainEqual(expect.objectContaining({ kind: "agent_notice", durationMs: 65_000 }));
});

test("a finished agent's follow-up waits without a word while no local model is there, and goes once one is", async () => {
  sessionStore.reset();
  useToasts.setState({ toasts: [] });
  settingsStore.setInferenceBackend("ollama");
  onTestFinished(() => settingsStore.setInferenceBackend("agent"));
  const noModel = {
    status: "runtime-unavailable",
    health: { status: "no-models" },
    backend: "ollama",
  } as const;
  useModelAvailability.setState(noModel, true);
  onTestFinished(() => useModelAvailability.setState({ status: "idle", backend: "agent" }, true));
  vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"], shouldAdvanceTime: true });
  onTestFinished(() => void vi.useRealTimers());
  const parent = recordRun("parent").complete();
  const bridge = installFakeBridge().answer("bg_agent_list", []).answer("run_start");
  onTestFinished(registerFollowUpSender("parent", (text) => sendMessage("parent", { text, hidden: true })));
  onTestFinished(watchAgentCompletions());
  onTestFinished(subscribeBackgroundAgents());
  await vi.waitFor(() => expect(bridge.callsOf("bg_agent_list")).toHaveLength(1));
  bridge.emit("bg-agent://changed", agent("new", parent.id, "running"));
  bridge.emit("bg-agent://changed", agent("new", parent.id, "done"));

  // Three times as long as a follow-up waits between tries.
  await vi.advanceTimersByTimeAsync(6_000);
  expect(useToasts.getState().toasts).toEqual([]);
  expect(bridge.callsOf("run_start")).toEqual([]);
  useModelAvailability.setState({ status: "ok", backend: "ollama" }, true);
  await vi.advanceTimersByTimeAsync(2_000);
  await vi.waitFor(() => expect(bridge.callsOf("run_start")).toHaveLength(1));
  expect(selectLatestRun(sessionStore.getState(), "parent")?.id).not.toBe(parent.id);
});
