/** What runs in the background of the window. It loads behind the launch screen. */
import { startAccountSync } from "@/lib/account/account-sync";
import { startOrganizationSync } from "@/lib/account/organization-sync";
import { syncAllowedSites } from "@/lib/browser/allowed-sites";
import { watchBrowser } from "@/lib/browser/tabs";
import { startChats } from "@/lib/chats";
import { startCodeMirror } from "@/lib/chats/code-mirror";
import { localProjects } from "@/lib/conversations";
import { initAgentErrorReporter } from "@/lib/errors";
import { restorePendingDownloads } from "@/lib/local-models/downloads";
import { loadedAfterCrash } from "@/lib/ipc";
import { validateActiveModel } from "@/lib/model-availability";
import { watchGit } from "@/lib/git/store";
import { githubConnection } from "@/lib/github/connection";
import { watchProjectGitFacts } from "@/lib/github/project-facts";
import { explainProjectOpenFailures, navigation, openProject, useNavigation } from "@/lib/navigation";
import { setupDeepLinks } from "@/lib/navigation/deep-links";
import { installShortcuts } from "@/lib/navigation/shortcuts";
import { watchFinishedRuns } from "@/lib/navigation/unread";
import { currentProject } from "@/lib/project/store";
import { startSessionEventBridge } from "@/lib/session";
import { type AppSettings, sendTerminalCaps, settingsStore } from "@/lib/settings";
import { watchAgentCompletions } from "@/lib/tasks/agent-results";
import { subscribeBackgroundAgents } from "@/lib/tasks/agents";
import { watchTasksDock } from "@/lib/tasks/dock";
import { watchProcesses } from "@/lib/tasks/process-watch";
import { watchAgentTerminals } from "@/lib/terminal/docks";
import { addToast } from "@/lib/toasts";
import { startUpdateChecks } from "@/lib/update-state";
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
        title: "The window stopped unexpectedly and was loaded again",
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
  tellOfPageCrash,
  showOpenFailures,
  routeDeepLinks,
  startUpdateChecks,
  watchProcesses,
  watchAgentTerminals,
  watchBrowser,
  syncAllowedSites,
  watchAgentCompletions,
  watchTasksDock,
  subscribeBackgroundAgents,
  startSessionEventBridge,
  watchFinishedRuns,
];

/** These start once the settings have been loaded, too. */
export const WHILE_SIGNED_IN: Service[] = [
  installShortcuts,
  rememberArea,
  startAccountSync,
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

export async function reopenLastProject(): Promise<void> {
  const path = localProjects.mostRecent()?.path;
  if (path && !currentProject() && useNavigation.getState().area === "code")
    await openProject({ path, silent: true });
}

// In the same chunk as the services, which the page starts only after it: see main.tsx.
export { startHistory } from "@/lib/history";
