/** What runs in the background of the window. It loads behind the launch screen. */
import { startAccountSync } from "@/lib/settings/account/account-sync";
import { startOrganizationSync } from "@/lib/settings/account/organization-sync";
import { syncAllowedSites } from "@/lib/workspace/browser/allowed-sites";
import { watchBrowser } from "@/lib/workspace/browser/tabs";
import { startChats } from "@/lib/chat/store";
import { startCodeMirror } from "@/lib/chat/store/code-mirror";
import { localProjects } from "@/lib/session/conversations";
import { initAgentErrorReporter } from "@/lib/platform/errors";
import { restorePendingDownloads } from "@/lib/models/local-models/downloads";
import { ipcClient, loadedAfterCrash } from "@/lib/platform/ipc";
import { watchInput } from "@/lib/base/input-activity";
import { addToast } from "@/lib/base/toasts";
import { validateActiveModel } from "@/lib/models/availability";
import { watchGit } from "@/lib/workspace/git/store";
import { githubConnection } from "@/lib/workspace/github/connection";
import { watchProjectGitFacts } from "@/lib/workspace/github/project-facts";
import { navigation, useNavigation } from "@/lib/platform/navigation";
import { explainProjectOpenFailures, openProject } from "@/lib/shell/projects";
import { setupDeepLinks } from "@/lib/platform/navigation/deep-links";
import { installShortcuts } from "@/lib/shell/shortcuts";
import { watchFinishedRuns } from "@/lib/shell/unread";
import { currentProject } from "@/lib/platform/project/store";
import { startSessionEventBridge } from "@/lib/session";
import { type AppSettings, sendTerminalCaps, settingsStore } from "@/lib/settings";
import { watchAgentCompletions } from "@/lib/code/tasks/agent-results";
import { subscribeBackgroundAgents } from "@/lib/code/tasks/agents";
import { watchTasksDock } from "@/lib/code/tasks/dock";
import { watchProcesses } from "@/lib/code/tasks/process-watch";
import { watchAgentTerminals } from "@/lib/workspace/terminal/docks";
import { resumeTerminalsAfterCrash } from "@/lib/workspace/terminal/resume";
import { startUpdateChecks } from "@/lib/platform/update-state";
import { askConfirm } from "@/views/ui";

/** Starts something, and returns the function that stops it. */
type Service = () => () => void;

function showOpenFailures(): () => void {
  return explainProjectOpenFailures(async (message) => {
    await askConfirm({
      title: "Could not open project",
      body: message,
      confirmLabel: "OK",
      icon: "alert",
      hideCancel: true,
    });
  });
}

function routeDeepLinks(): () => void {
  return setupDeepLinks((outcome) => {
    githubConnection.handleReturn(outcome);
    navigation.openSettings("github");
  });
}

/** The shell loads the page again when its process dies; the person should know why the window blinked. */
export function tellOfPageCrash(): () => void {
  let listening = true;
  void loadedAfterCrash().then((crashed) => {
    if (crashed && listening)
      addToast({
        type: "warning",
        title: "The page stopped unexpectedly and was loaded again",
        description: "Your conversations, runs and terminals carried on.",
      });
  });
  return () => void (listening = false);
}

function rememberArea(): () => void {
  return useNavigation.subscribe(({ area }, before) => {
    if (area !== before.area) settingsStore.updateApp({ lastArea: area });
  });
}

/** Makes sure that a usable model is chosen, also for a new user who has never picked one. */
export function keepModelValid(): () => void {
  const check = () => void validateActiveModel();
  const stopWatching = settingsStore.subscribe(({ app }, { app: before }) => {
    const fields = ["localRuntime", "localRuntimeBaseUrl", "defaultModelId"] as const;
    if (fields.some((field) => app[field] !== before[field])) check();
  });
  window.addEventListener("focus", check);
  check();
  return () => {
    stopWatching();
    window.removeEventListener("focus", check);
  };
}

export const ALWAYS: Service[] = [
  initAgentErrorReporter,
  watchInput,
  installShortcuts,
  tellOfPageCrash,
  showOpenFailures,
  routeDeepLinks,
  startUpdateChecks,
  watchProcesses,
  watchAgentTerminals,
  resumeTerminalsAfterCrash,
  watchBrowser,
  syncAllowedSites,
  watchAgentCompletions,
  watchTasksDock,
  subscribeBackgroundAgents,
  startSessionEventBridge,
  watchFinishedRuns,
];

const followAccount: Service = () => startAccountSync(() => void validateActiveModel());

/** These start once the settings have been loaded, too. */
export const WHILE_SIGNED_IN: Service[] = [
  rememberArea,
  followAccount,
  keepModelValid,
  startOrganizationSync,
  startChats,
  watchGit,
  watchProjectGitFacts,
  startCodeMirror,
];

export function startAll(services: Service[]): () => void {
  const stops = services.map((start) => start());
  return () => stops.forEach((stop) => stop());
}

export async function chooseStartArea(loading: Promise<AppSettings>): Promise<void> {
  const { startupScreen, lastArea } = (await loading).app;
  sendTerminalCaps();
  restorePendingDownloads();
  navigation.switchArea(({ Chat: "chat", Code: "code", "Last used": lastArea } as const)[startupScreen]);
}

/** The project that the back end kept open while the page was loaded again after its process died. */
async function projectBeforeCrash(): Promise<string | undefined> {
  if (!(await loadedAfterCrash())) return undefined;
  const info = await ipcClient.workspace.info().catch(() => undefined);
  return info?.path || undefined;
}

/**
 * A page loaded again after its process died shows the project, and its conversation, that were open, in either
 * area; a page that starts opens the latest project when it starts in the code area.
 */
export async function reopenLastProject(): Promise<void> {
  const kept = await projectBeforeCrash();
  const path = kept ?? localProjects.mostRecent()?.path;
  if (path && !currentProject() && (kept || useNavigation.getState().area === "code"))
    await openProject({ path, silent: true, behind: true });
}

// In the same chunk as the services, which the page starts only after it: see mount.tsx.
export { startHistory } from "@/lib/code/history";
