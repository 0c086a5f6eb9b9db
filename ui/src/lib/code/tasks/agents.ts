// The background agents' records, as the back end last told them.
import { create } from "zustand";
import { type BgAgentRecord, ipcClient } from "@/lib/platform/ipc";
import { selectPendingApprovalsForRun, selectPendingQuestion, type SessionState } from "@/lib/session";

interface AgentsState {
  records: Record<string, BgAgentRecord>;
  loaded: boolean;
}

export const useBackgroundAgents = create<AgentsState>(() => ({ records: {}, loaded: false }));

const waitsForUser = ({ state }: BgAgentRecord) =>
  state === "awaiting_approval" || state === "awaiting_input";

export const isActiveAgent = (record: BgAgentRecord) =>
  record.state === "queued" || record.state === "running" || waitsForUser(record);

export function agentNeedsUser(record: BgAgentRecord, session: SessionState): boolean {
  const isAsking =
    selectPendingApprovalsForRun(session, record.runId).length > 0 ||
    selectPendingQuestion(session, record.conversationId);
  return isActiveAgent(record) && (waitsForUser(record) || Boolean(isAsking));
}

export function projectAgentCounts(
  records: AgentsState["records"],
  session: SessionState,
  projectRoot: string,
) {
  const active = Object.values(records).filter(
    (record) => record.projectRoot === projectRoot && isActiveAgent(record),
  );
  return {
    running: active.length,
    needsYou: active.filter((record) => agentNeedsUser(record, session)).length,
  };
}

let subscribers = 0;
let stopListening = () => {};

async function loadRecords(): Promise<void> {
  const listed = await ipcClient.bgAgent.list().catch(() => []);
  // A change that was announced while the list was on its way is newer than the list.
  const older = Object.fromEntries(listed.map((record) => [record.id, record]));
  useBackgroundAgents.setState(({ records }) => ({ records: { ...older, ...records }, loaded: true }));
}

export function subscribeBackgroundAgents(): () => void {
  if (subscribers++ === 0) {
    stopListening = ipcClient.bgAgent.onChanged((record) =>
      useBackgroundAgents.setState(({ records }) => ({ records: { ...records, [record.id]: record } })),
    );
    void loadRecords();
  }
  return () => {
    if (--subscribers === 0) stopListening();
  };
}

export async function forgetAgent(id: string): Promise<void> {
  await ipcClient.bgAgent.forget(id);
  useBackgroundAgents.setState(({ records: { [id]: forgotten, ...records } }) => ({ records }));
}
