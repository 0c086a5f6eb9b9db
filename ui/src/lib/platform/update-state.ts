import { create } from "zustand";
import { APP_VERSION } from "../base/build-info";
import { apiBase, readServiceError } from "./cloud";
import { describeThrown } from "./errors";
import { ipcClient } from "./ipc";
import { asRecord, asText } from "../base/json";

const FIRST_CHECK_DELAY_MS = 8000;
const CHECK_INTERVAL_MS = 21_600_000;

export interface Update {
  version: string;
  notes: string;
  downloadUrl: string;
}

export type UpdateState =
  | { phase: "idle" | "checking" }
  | { phase: "current"; version: string }
  | { phase: "available" | "downloading" | "opened"; update: Update }
  /** `update` is the one to try again, when it was an installation that failed. */
  | { phase: "error"; message: string; update?: Update };

export const useUpdateState = create<UpdateState>(() => ({ phase: "idle" }));
export const useDismissedUpdate = create<{ version?: string }>(() => ({}));

const enter = (state: UpdateState) => useUpdateState.setState(state, true);

export const isUpdating = ({ phase }: UpdateState) => phase === "checking" || phase === "downloading";

function isNewerVersion(offered: string, running: string): boolean {
  const partsOf = (version: string) =>
    version
      .replace(/^v|[-+].*/g, "")
      .split(".")
      .map((part) => Number(part) || 0);
  const [a, b] = [partsOf(offered), partsOf(running)];
  const differences = Array.from(
    { length: Math.max(a.length, b.length) },
    (_, at) => (a[at] ?? 0) - (b[at] ?? 0),
  );
  return (differences.find(Boolean) ?? 0) > 0;
}

async function findUpdate(): Promise<Update | undefined> {
  const unreachable = "Could not reach the update server.";
  const response = await fetch(`${apiBase()}/code/version`, { cache: "no-store" }).catch(() => undefined);
  if (!response) throw new Error(unreachable);
  // A service without updates says why, rather than answering as if there were none.
  if (!response.ok) throw await readServiceError(response, unreachable);
  const release = asRecord(await response.json());
  const version = asText(release.version);
  const downloadUrl = asText(asRecord(release.downloads).linux);
  if (!version || !downloadUrl || !isNewerVersion(version, APP_VERSION)) return undefined;
  return { version, notes: asText(release.releaseNotes) ?? "", downloadUrl };
}

/** A check that the user did not ask for speaks up only when it finds an update. */
export async function runUpdateCheck(manual: boolean): Promise<void> {
  const before = useUpdateState.getState();
  if (isUpdating(before)) return;
  enter({ phase: "checking" });
  try {
    const update = await findUpdate();
    if (update && manual) useDismissedUpdate.setState({ version: undefined });
    if (update) enter({ phase: "available", update });
    else if (manual) enter({ phase: "current", version: APP_VERSION });
    else enter(before.phase === "available" ? before : { phase: "idle" });
  } catch (error) {
    enter(
      manual ? { phase: "error", message: describeThrown(error, "Could not check for updates.") } : before,
    );
  }
}

async function install(update: Update): Promise<void> {
  enter({ phase: "downloading", update });
  try {
    await ipcClient.updates.install(update.downloadUrl);
    enter({ phase: "opened", update });
  } catch (error) {
    enter({ phase: "error", message: describeThrown(error, "Could not install the update."), update });
  }
}

export async function installAvailableUpdate(): Promise<void> {
  const state = useUpdateState.getState();
  if (state.phase === "available") await install(state.update);
}

export function retryUpdate(): Promise<void> {
  const state = useUpdateState.getState();
  return state.phase === "error" && state.update ? install(state.update) : runUpdateCheck(true);
}

export function dismissUpdate(): void {
  const state = useUpdateState.getState();
  if (state.phase === "error") enter({ phase: "idle" });
  else if ("update" in state) useDismissedUpdate.setState({ version: state.update.version });
}

export function startUpdateChecks(): () => void {
  const first = setTimeout(runUpdateCheck, FIRST_CHECK_DELAY_MS, false);
  const later = setInterval(runUpdateCheck, CHECK_INTERVAL_MS, false);
  return () => {
    clearTimeout(first);
    clearInterval(later);
  };
}
