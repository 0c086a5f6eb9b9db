import { call, callOr } from "../call";
import type { RunEventLine } from "../run-event";
import type { RunLimits } from "../run-request";
import { transport } from "../transport";

export type BgAgentState =
  | "queued"
  | "running"
  | "awaiting_approval"
  | "awaiting_input"
  | "limit_reached"
  | "done"
  | "failed"
  | "cancelled"
  | "interrupted";

export interface BgAgentRecord {
  id: string;
  projectRoot: string;
  conversationId: string;
  runId: string;
  title: string;
  prompt: string;
  context: string | null;
  model: string | null;
  limits: RunLimits;
  state: BgAgentState;
  origin: "user" | "agent";
  kind: string | null;
  parentRunId: string | null;
  createdAt: number;
  startedAt: number | null;
  finishedAt: number | null;
  costUsdMicros: number;
  steps: number;
  lastNote: string | null;
  error: string | null;
  limitKind: string | null;
}

export interface BgAgentEventsPage {
  events: RunEventLine[];
  truncated: boolean;
}

export const bgAgent = {
  list: (projectRoot?: string): Promise<BgAgentRecord[]> => call("bg_agent_list", { projectRoot }),
  events: (id: string, afterSeq: number): Promise<BgAgentEventsPage> =>
    callOr({ events: [], truncated: false }, "bg_agent_events", { id, afterSeq }),
  stop: (id: string): Promise<void> => call("bg_agent_stop", { id }),
  forget: (id: string): Promise<void> => call("bg_agent_forget", { id }),
  onChanged: (handler: (record: BgAgentRecord) => void) =>
    transport.listen("bg-agent://changed", (payload) => handler(payload as BgAgentRecord)),
};
