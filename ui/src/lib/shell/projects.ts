/** What the user does with projects and their conversations, across the lists, the session and the view. */
import {
  type CodeConversation,
  codeConversations,
  isPlaceholderTitle,
  localProjects,
} from "@/lib/session/conversations";
import { describeThrown } from "@/lib/platform/errors";
import { ipcClient, isVanishedFolder } from "@/lib/platform/ipc";
import { closeProject, currentProject, enterProject } from "@/lib/platform/project/store";
import { messageQueue } from "@/lib/composer/queue";
import { selectActiveRun, selectTranscript, sessionStore } from "@/lib/session";
import { closeTerminalsOf, selectDock, useTerminalDocks } from "@/lib/workspace/terminal/docks";
import { addToast } from "@/lib/base/toasts";
import { navigation } from "../platform/navigation/actions";
import { useNavigation } from "../platform/navigation/state";

export interface OpenProjectOptions {
  /** Without a path, the user picks a folder. */
  path?: string;
  conversationId?: string;
  displayName?: string;
  /** What a failure does in place of showing a dialog. */
  silent?: boolean;
  throwOnError?: boolean;
  /** The conversation is made the code area's, without leaving the area shown. */
  behind?: boolean;
}

const isShown = (id: string) => useNavigation.getState().codeConversationId === id;

function show(folder: string, id: string, behind = false): void {
  void sessionStore.loadConversation(id);
  codeConversations.setUnread(folder, id, false);
  codeConversations.rememberLast(folder, id);
  if (behind && useNavigation.getState().area !== "code") useNavigation.setState({ codeConversationId: id });
  else navigation.showConversation(id);
}

async function openFolder(
  path: string,
  { conversationId, displayName, behind }: OpenProjectOptions,
): Promise<void> {
  const project = await enterProject(path, displayName ?? localProjects.find(path)?.name);
  localProjects.remember(project.path, displayName);
  const fallback = () => codeConversations.last(project.path) ?? codeConversations.firstOrNew(project.path);
  show(project.path, conversationId ?? fallback().id, behind);
}

/** Puts the reason why a project did not open to the user, and resolves once they have read it. */
type OpenFailureNotice = (message: string) => Promise<void>;

let explainOpenFailure: OpenFailureNotice = async () => {};

/** The application root says how a failure to open a project is shown. Returns the function that undoes it. */
export function explainProjectOpenFailures(notice: OpenFailureNotice): () => void {
  explainOpenFailure = notice;
  return () => void (explainOpenFailure = async () => {});
}

/** Answers whether a project was opened. */
export async function openProject(options: OpenProjectOptions = {}): Promise<boolean> {
  try {
    const path = options.path ?? (await ipcClient.workspace.pickFolder());
    if (path) await openFolder(path, options);
    return Boolean(path);
  } catch (error) {
    console.error("Failed to open project:", error);
    const message = describeThrown(error, "Failed to open project");
    if (options.path && isVanishedFolder(error)) localProjects.forget(options.path);
    if (options.silent) return false;
    if (options.throwOnError) throw error;
    await explainOpenFailure(message);
    return false;
  }
}

export async function selectCodeConversation({ workspacePath, id }: CodeConversation): Promise<void> {
  if (currentProject()?.path === workspacePath) show(workspacePath, id);
  else await openProject({ path: workspacePath, conversationId: id });
}

/** The project's newest conversation that holds nothing yet: no message, none begun, and no terminal. */
async function unusedConversation(folder: string): Promise<CodeConversation | undefined> {
  for (const entry of codeConversations.list(folder).filter(({ title }) => isPlaceholderTitle(title))) {
    await sessionStore.loadConversation(entry.id);
    const session = sessionStore.getState();
    const said = selectTranscript(session, entry.id).length > 0 || session.archives[entry.id] !== undefined;
    const begun = Boolean(session.composers[entry.id]?.draft?.trim());
    const terminals = selectDock(useTerminalDocks.getState(), entry.id).tabs.length > 0;
    if (!said && !begun && !terminals && !selectActiveRun(session, entry.id)) return entry;
  }
  return undefined;
}

/**
 * In the given project, else the open one. With neither, the user picks a project. A conversation that is still
 * empty is shown again rather than joined by another.
 */
export async function newCodeConversation(folder = currentProject()?.path): Promise<void> {
  navigation.switchArea("code");
  if (!folder) return void (await openProject());
  const unused = await unusedConversation(folder);
  const id = unused?.id ?? crypto.randomUUID();
  if (folder !== currentProject()?.path && !(await openProject({ path: folder, conversationId: id }))) return;
  if (unused) codeConversations.touch(folder, id);
  else codeConversations.create(folder, undefined, id);
  sessionStore.updateComposer(id, { model: sessionStore.lastUsedModel() });
  show(folder, id);
}

export async function forkCodeConversation({ workspacePath, id }: CodeConversation): Promise<void> {
  const release = sessionStore.holdArchive(id);
  await sessionStore.loadConversation(id);
  const isWhole = await sessionStore.restoreArchive(id);
  const fork = isWhole ? codeConversations.fork(workspacePath, id) : undefined;
  if (fork) sessionStore.duplicateConversation(id, fork.id);
  release();
  if (fork) await selectCodeConversation(fork);
  else
    addToast({
      type: "danger",
      title: "Could not fork the conversation",
      description: "Older messages could not be read.",
    });
}

export function archiveCodeConversation({ workspacePath, id }: CodeConversation): void {
  codeConversations.setArchived(workspacePath, id, true);
  if (isShown(id)) show(workspacePath, codeConversations.firstOrNew(workspacePath).id);
}

/** A project goes with its last conversation. */
export function deleteCodeConversation({ workspacePath, id }: CodeConversation): void {
  // Left running, the agent would go on changing files with nowhere to show it or to stop it.
  if (selectActiveRun(sessionStore.getState(), id)) ipcClient.run.cancel(id).catch(() => {});
  codeConversations.remove(workspacePath, id);
  sessionStore.clearConversation(id);
  sessionStore.forgetComposer(id);
  messageQueue.clear(id);
  closeTerminalsOf(id);
  if (codeConversations.hasAny(workspacePath)) {
    if (isShown(id)) show(workspacePath, codeConversations.firstOrNew(workspacePath).id);
    return;
  }
  localProjects.forget(workspacePath);
  if (currentProject()?.path !== workspacePath) return;
  closeProject();
  navigation.showConversation(crypto.randomUUID());
}
