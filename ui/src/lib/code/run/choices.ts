// The mode, model and options with which a conversation's next message goes out.
import { type ApprovalLevel, ipcClient, type ReasoningEffort, type RunMode } from "@/lib/platform/ipc";
import { oneOf } from "@/lib/base/json";
import { type ComposerMode, type ComposerModel, type ComposerRecord, sessionStore } from "@/lib/session";
import { type AppSettings, EFFORT_LEVELS, settingsStore } from "@/lib/settings";
import { readStored, writeStored } from "@/lib/base/storage";

const EFFORT_KEY = "zuvo.codingEffort";

export interface RunChoices {
  mode: ComposerMode;
  model: ComposerModel;
  effort: ReasoningEffort;
  fast: boolean;
}

export function choicesOf(composer: ComposerRecord | undefined, { model }: AppSettings): RunChoices {
  return {
    mode: composer?.mode ? (oneOf(composer.mode, ["Auto", "Plan", "Ask", "Chat"]) ?? "Manual") : "Auto",
    model: composer?.model ?? {
      provider: model.activeProvider,
      modelId: model.activeModelId,
      label: model.activeModelLabel,
    },
    effort: composer?.effort ?? oneOf(readStored(EFFORT_KEY), EFFORT_LEVELS) ?? "medium",
    fast: composer?.speed === "fast",
  };
}

export const currentChoices = (conversationId: string) =>
  choicesOf(sessionStore.composerFor(conversationId), settingsStore.get());

export function chooseEffort(conversationId: string, effort: ReasoningEffort): void {
  writeStored(EFFORT_KEY, effort);
  sessionStore.updateComposer(conversationId, { effort });
}

export function chooseModel(conversationId: string, model: ComposerModel): void {
  sessionStore.updateComposer(conversationId, { model });
  settingsStore.setActiveModel(model);
}

export const approvalLevelOf = (mode: ComposerMode): ApprovalLevel => (mode === "Auto" ? "auto" : "manual");

/** Asks the conversation's running run for more approvals, or fewer, from now on. A failure is only logged. */
export function applyApprovalLevel(conversationId: string, level: ApprovalLevel): void {
  ipcClient.run
    .setApprovalLevel(conversationId, level)
    .catch((error: unknown) => console.error("Failed to apply the approval mode to the running run:", error));
}

export function requestModeOf(mode: ComposerMode, hasProject: boolean): RunMode {
  if (mode === "Chat") return hasProject ? "ask" : "chat";
  return mode === "Ask" ? "ask" : mode === "Plan" ? "plan" : "agent";
}
