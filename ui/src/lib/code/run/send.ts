// Turns a message of the code area into a run.
import { create } from "zustand";
import { type Attachment, kindOf } from "@/lib/composer/attachments/kinds";
import { prepareRunAttachments } from "@/lib/composer/attachments/prepare";
import { handleUnauthorized } from "@/lib/platform/cloud";
import { autoCompactBeforeSend } from "@/lib/code/run/compact";
import { codeConversations } from "@/lib/session/conversations";
import { chatErrorText, isOffline } from "@/lib/platform/errors";
import { type ApprovalLevel, ipcClient, isSignedOutStart, type PlanContext } from "@/lib/platform/ipc";
import { useModelAvailability } from "@/lib/models/availability";
import { memoryProblem } from "@/lib/models/memory-check";
import { currentProject, type Project } from "@/lib/platform/project/store";
import { type ComposerMode, selectActiveRun, selectRun, sessionStore } from "@/lib/session";
import { currentBackend, initialOf, settingsStore } from "@/lib/settings";
import { recogniseSlashPrompt, type SlashPrompt } from "@/lib/composer/slash/commands";
import { loadSlashSources } from "@/lib/composer/slash/sources";
import { addToast } from "@/lib/base/toasts";
import { dismissHint } from "@/lib/composer/hints";
import { applyApprovalLevel, approvalLevelOf, currentChoices } from "./choices";
import { backgroundDigest, BROWSER_MODE_PREFIX } from "./prompt";
import { buildRunRequest, runHistory, startManagedRun } from "./request";
import { editInline, useBrowserMode } from "./view-requests";

export interface Message {
  text: string;
  attachments?: Attachment[];
  /** This turn and all later ones make way for the message. */
  truncateTurnId?: string;
  /** The model reads it, the user does not see it. */
  hidden?: boolean;
  planContext?: PlanContext;
}

/** Why the last message of each conversation was not sent. */
export interface SendError {
  title?: string;
  message: string;
}

export const useSendErrors = create<Record<string, SendError | undefined>>(() => ({}));

/** The conversations whose message is being got ready: its run is not recorded yet. */
export const usePreparedSends = create<Record<string, true | undefined>>(() => ({}));
/** Attachments make a message large, so only the conversations that were sent to last keep theirs. */
const KEPT_LAST_SENDS = 10;
const lastSends = new Map<string, Message>();

function keepLastSend(conversationId: string, message: Message): void {
  lastSends.delete(conversationId);
  lastSends.set(conversationId, message);
  const [oldest] = lastSends.keys();
  if (oldest !== undefined && lastSends.size > KEPT_LAST_SENDS) lastSends.delete(oldest);
}

export const setSendError = (conversationId: string, error?: string | SendError) =>
  useSendErrors.setState({ [conversationId]: typeof error === "string" ? { message: error } : error });

/** The user's latest message, ready to take its own place if it is sent again. */
export const lastSend = (conversationId: string) => lastSends.get(conversationId);

export const isBusy = (conversationId: string) =>
  usePreparedSends.getState()[conversationId] === true ||
  selectActiveRun(sessionStore.getState(), conversationId) !== undefined;

/** Whether a message could reach a model now. Says nothing, so that what retries by itself can ask. */
export function modelInReach(): boolean {
  if (currentBackend() === "agent") return !isOffline();
  return !useModelAvailability.getState().status.endsWith("unavailable");
}

function canReachModel(): boolean {
  if (modelInReach()) return true;
  addToast(
    currentBackend() === "agent"
      ? {
          type: "warning",
          title: "You're offline",
          description: "You're offline. Check your internet connection and try again.",
        }
      : {
          type: "warning",
          title: "Select a model first",
          description: "Download or start a local model, or switch to a cloud backend, then try again.",
        },
  );
  return false;
}

/** Whether the message is the one that the "use browser" switch was armed for, which it disarms. */
function takesBrowserMode({ hidden }: Message): boolean {
  if (hidden || !useBrowserMode.getState().armed) return false;
  useBrowserMode.setState({ armed: false });
  return true;
}

/** Gets the project and the transcript ready. Answers what stands in the way, if anything. */
async function clearTheWay(
  conversationId: string,
  { truncateTurnId }: Message,
  project: Project | undefined,
): Promise<string | undefined> {
  try {
    if (project) await ipcClient.workspace.open(project.path);
  } catch (error) {
    console.error("Failed to open workspace:", error);
    return "Couldn't open this project folder.";
  }
  await sessionStore.loadConversation(conversationId);
  if (!truncateTurnId) return undefined;
  if (!(await sessionStore.restoreArchive(conversationId, truncateTurnId)))
    return "The older messages could not be read, so nothing was changed.";
  sessionStore.truncateFrom(conversationId, truncateTurnId);
  return undefined;
}

async function promptFor(
  { text, planContext }: Message,
  project: Project | undefined,
  browserMode: boolean,
): Promise<SlashPrompt> {
  if (browserMode) return { prompt: BROWSER_MODE_PREFIX + (text || "Inspect the page open in the browser.") };
  if (project && !planContext && text.startsWith("/"))
    return recogniseSlashPrompt(text, await loadSlashSources(project.path));
  return { prompt: text || "Describe the attached image(s)." };
}

function recordUserTurn(
  conversationId: string,
  message: Message,
  mode: ComposerMode,
  project: Project | undefined,
): void {
  const { text, attachments = [] } = message;
  if (message.hidden) return void sessionStore.appendHiddenTurn(conversationId, text);
  const { preferredName, avatar } = settingsStore.get().profile;
  const turn = sessionStore.appendUserTurn({
    conversationId,
    text,
    who: preferredName || "You",
    avatar: avatar || initialOf(preferredName) || "U",
    modeBadge: mode,
    attachments: attachments.map(({ name, contentType, previewUrl }) => ({
      name,
      type: contentType,
      dataUrl: previewUrl,
    })),
  });
  keepLastSend(conversationId, { ...message, truncateTurnId: turn.id });
  if (project) codeConversations.forMessage(project.path, conversationId, text);
}

function reportStartFailure(conversationId: string, runId: string, error: unknown): void {
  if (selectRun(sessionStore.getState(), runId)?.status === "cancelled") return;
  if (isSignedOutStart(error)) {
    sessionStore.cancelActiveRun(conversationId);
    return void handleUnauthorized();
  }
  console.error("Failed to start managed run:", error);
  if (!sessionStore.failRun(runId, chatErrorText(error))) setSendError(conversationId, chatErrorText(error));
}

/** The back end takes a change of the approval level only for a run that it has begun, so one made while the run
 * was being started is sent once it has. */
function applyLevelChosenWhileStarting(conversationId: string, runId: string, sent: ApprovalLevel): void {
  const level = approvalLevelOf(currentChoices(conversationId).mode);
  if (level !== sent && selectRun(sessionStore.getState(), runId)?.status === "running")
    applyApprovalLevel(conversationId, level);
}

async function launch(
  conversationId: string,
  message: Message,
  project: Project | undefined,
  browserMode: boolean,
): Promise<string> {
  const { app } = settingsStore.get();
  const { hidden, planContext } = message;
  const { prompt, ...invocation } = await promptFor(message, project, browserMode);
  // Read once the way is clear: a mode or a model chosen meanwhile, during a compaction above all, is the one that
  // the composer shows, so the message goes out with it.
  const choices = currentChoices(conversationId);
  const history = runHistory(conversationId, choices.model);
  const notices = sessionStore.takePendingNotices(conversationId);
  const run = { runId: crypto.randomUUID(), conversationId, workspaceRoot: project?.path };
  recordUserTurn(conversationId, message, choices.mode, project);
  sessionStore.startRun({
    ...run,
    workspaceName: project?.name,
    prompt: hidden ? "Background agent results" : message.text,
    mode: choices.mode,
    modelLabel: choices.model.label,
    planId: planContext?.planId,
  });

  try {
    const local = currentBackend() === "ollama";
    if (local && message.attachments?.some((file) => kindOf(file) === "audio"))
      addToast({
        type: "warning",
        title: "The recording was not sent",
        description: "Ollama takes no sound, so the local model gets only your text and pictures.",
      });
    const attachments = await prepareRunAttachments(message.attachments ?? [], {
      local,
      directRouting: app.directRouting,
    });
    const request = await buildRunRequest({
      ...run,
      ...invocation,
      prompt: backgroundDigest(notices) + prompt,
      history,
      attachments,
      planContext,
      choices,
    });
    if (choices.fast && !request.speed) {
      sessionStore.updateComposer(conversationId, { speed: "standard" });
      addToast({ type: "danger", title: "Fast isn't available for this model" });
    }
    const browser = !hidden && {
      browserDeviceId: app.chromeBrowserId,
      browserPriority: app.browserPriority === "chrome" ? app.browserPriority : undefined,
    };
    await startManagedRun({ ...request, ...browser });
    applyLevelChosenWhileStarting(conversationId, run.runId, approvalLevelOf(choices.mode));
  } catch (error) {
    sessionStore.requeuePendingNotices(conversationId, notices);
    reportStartFailure(conversationId, run.runId, error);
  }
  return run.runId;
}

/** Answers the id of the run that was recorded for the message, or nothing when the message was refused. */
export async function sendMessage(conversationId: string, given: Message): Promise<string | undefined> {
  const message = { ...given, text: given.text.trim() };
  if (!message.text && !message.attachments?.length) return undefined;
  if (!message.hidden) {
    dismissHint(conversationId);
    keepLastSend(conversationId, message);
  }
  if (isBusy(conversationId) || !canReachModel()) return undefined;

  const project = currentProject();
  const choices = currentChoices(conversationId);
  usePreparedSends.setState({ [conversationId]: true });
  try {
    const refused = await memoryProblem(choices.model.modelId);
    if (refused) return void setSendError(conversationId, refused);
    // A message that gets this far leaves the turn being edited. In a project not yet trusted it still goes: the
    // back end holds that run to reading, and the conversation's notice says what is blocked.
    editInline(conversationId, undefined);
    const browserMode = takesBrowserMode(message);
    const problem = await clearTheWay(conversationId, message, project);
    setSendError(conversationId, problem);
    if (problem) return undefined;
    await autoCompactBeforeSend(conversationId, choices.model.label);
    return await launch(conversationId, message, project, browserMode);
  } finally {
    usePreparedSends.setState({ [conversationId]: undefined });
  }
}
