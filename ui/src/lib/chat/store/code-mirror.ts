/** Copies the shown code conversation to the service, so that the account's history is complete. */
import { type ChatMessage, createChat, renameChat, syncMessages } from "@/lib/platform/cloud";
import { codeConversations } from "@/lib/session/conversations";
import { useNavigation } from "@/lib/platform/navigation";
import { turnText } from "@/lib/session/reply/reply-text";
import {
  type Run,
  sameItems,
  selectActiveRun,
  selectTranscript,
  sessionStore,
  type Turn,
} from "@/lib/session";
import { currentBackend, settingsStore } from "@/lib/settings";
import { generateTitle, isDerivedTitle } from "./titles";
import { inChatQueue, keepsHistory } from "./write-back";

const MIRROR_DELAY_MS = 600;

/** For each conversation mirrored from this page: how many of its first messages the service has. */
const sentCounts = new Map<string, number>();

function toMessages(turns: Turn[], runs: Run[], skipped: number): ChatMessage[] {
  return turns
    .filter((turn) => !turn.hidden)
    .map((turn, position) => {
      const run = runs.find(({ id }) => id === turn.runId);
      const spent = turn.usage ?? run?.usage;
      const { costUsd, ...tokens } = spent ?? {};
      return {
        id: skipped + position + 1,
        role: turn.sender,
        content: turnText(turn),
        attachments: turn.attachments,
        model: run?.modelLabel,
        usage: spent && { ...tokens, costUsdMicros: costUsd && Math.round(costUsd * 1_000_000) },
      };
    });
}

/** Only the loaded turns when the service has the archived ones already, else all. */
async function messagesToSend(id: string): Promise<{ messages: ChatMessage[]; skipped: number }> {
  const state = sessionStore.getState();
  const summaries = state.archives[id]?.pages ?? [];
  const archived = summaries.reduce((sum, page) => sum + page.visible, 0);
  const loaded = toMessages(selectTranscript(state, id), state.runs, archived);
  if ((sentCounts.get(id) ?? 0) >= archived) return { messages: loaded, skipped: archived };

  const pages = (await Promise.all(summaries.map((_, index) => sessionStore.readPage(id, index)))).filter(
    (page) => page !== undefined,
  );
  if (pages.length < summaries.length) throw new Error("Older messages could not be read.");
  const older = toMessages(
    pages.flatMap((page) => page.turns),
    pages.flatMap((page) => page.runs),
    0,
  );
  return { messages: [...older, ...loaded], skipped: 0 };
}

async function adoptTitle(id: string, messages: ChatMessage[], serviceTitle: string): Promise<void> {
  const asked = messages.find(({ role }) => role === "user")?.content ?? "";
  const reply = messages.find(({ role, content }) => role === "assistant" && content)?.content ?? "";
  const unnamedEntry = () =>
    [codeConversations.findAnywhere(id)].find((entry) => entry && isDerivedTitle(entry.title, asked));
  if (!unnamedEntry()) return;
  const isLocal = currentBackend() === "ollama";
  const title = isLocal ? await generateTitle(asked, reply) : serviceTitle;
  const entry = unnamedEntry();
  if (!title || !entry) return;
  codeConversations.rename(entry.workspacePath, id, title);
  if (isLocal) await renameChat(id, title);
}

async function mirror(id: string): Promise<void> {
  const entry = codeConversations.findAnywhere(id);
  const isFirst = !sentCounts.has(id);
  if (!entry || entry.kind === "background" || !keepsHistory()) return;
  if (isFirst && selectActiveRun(sessionStore.getState(), id)) return;

  const { messages, skipped } = await messagesToSend(id);
  const last = messages.at(-1);
  if (!last || (last.role === "assistant" && !last.content && !last.usage)) return;
  if (isFirst) {
    // Refused when an earlier page has created it, which is just as good.
    await createChat({
      id,
      model: settingsStore.get().model.activeModelId,
      title: entry.title,
      variant: "coding",
    }).catch(() => {});
  }
  const { title } = await syncMessages(id, messages, { fromSortOrder: skipped });
  sentCounts.set(id, last.id);
  if (isFirst) await adoptTitle(id, messages, title);
}

export function startCodeMirror(): () => void {
  let seen: unknown[] = [];
  let timer: ReturnType<typeof setTimeout> | undefined;

  function onChange(): void {
    const { area, codeConversationId: id } = useNavigation.getState();
    const { transcripts, runs } = sessionStore.getState();
    const now = [transcripts[id], ...runs.filter((run) => run.conversationId === id)];
    if (area !== "code" || sameItems(seen, now)) return;
    seen = now;
    clearTimeout(timer);
    timer = setTimeout(
      () => inChatQueue(id, () => mirror(id)).catch(() => sentCounts.delete(id)),
      MIRROR_DELAY_MS,
    );
  }

  const stops = [sessionStore.subscribe(onChange), useNavigation.subscribe(onChange)];
  onChange();
  return () => {
    stops.forEach((stop) => stop());
    clearTimeout(timer);
    sentCounts.clear();
  };
}
