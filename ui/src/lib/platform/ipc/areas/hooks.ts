import { callOr } from "../call";
import type { HookEvent } from "../run-event";
import { transport } from "../transport";
import type { ProjectRoot } from "./instructions";

export const HOOKS_CHANGED_EVENT = "hooks://changed";

export type HookSource = "user" | "project" | "plugin";

export interface HookEntry {
  id: string;
  source: HookSource;
  file: string;
  event: HookEvent;
  matcher: string;
  command: string;
  timeoutSec: number;
  status: "active" | "needs_trust" | "untrusted_workspace" | "invalid";
  changed: boolean;
  fingerprint: string;
  error?: string;
}

export const hooks = {
  list: (projectRoot: ProjectRoot): Promise<HookEntry[]> => callOr([], "hooks_list", { projectRoot }),
  /** With the fingerprint that was shown, an approval is refused when the file has changed since. */
  setTrust: (
    file: string,
    projectRoot: ProjectRoot,
    approve: boolean,
    fingerprint?: string,
  ): Promise<HookEntry[]> => callOr([], "hooks_set_trust", { file, projectRoot, approve, fingerprint }),
  readFile: (source: HookSource, projectRoot: ProjectRoot): Promise<{ path: string; content: string }> =>
    callOr({ path: "", content: "" }, "hooks_read_file", { source, projectRoot }),
  onChanged: (handler: () => void) => transport.listen(HOOKS_CHANGED_EVENT, () => handler()),
};
