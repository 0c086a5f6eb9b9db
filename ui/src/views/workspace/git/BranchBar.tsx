import { type ReactNode, useState } from "react";
import { pullIfBehind, syncBranch } from "@/lib/workspace/git/branches";
import { gitStore, type RepoState, selectRepo, useGit } from "@/lib/workspace/git/store";
import { ipcClient } from "@/lib/platform/ipc";
import { counted } from "@/lib/base/wording";
import { Button, classNames, IconButton, Menu, MenuItem } from "@/views/ui";
import type { PickerOption } from "../Picker";
import { BranchPicker } from "./BranchPicker";
import type { RepoActions } from "./use-repo-actions";

/** The bar's own actions, which it names while they run. */
const NAMED_ACTIONS = ["Switch branch", "Pull", "Push", "Fetch"];

/** What takes the place of pushing in a repository that is published through the service. */
export interface ServiceSide {
  pendingFiles: number;
  send(): Promise<void>;
  reload(): Promise<unknown>;
  targetPicker: ReactNode;
  menuItems: ReactNode;
}

function syncHint({ upstream, ahead, behind }: RepoState, service: ServiceSide | undefined): string {
  if (!service)
    return upstream ? `Sync: pull ${behind} and push ${ahead}` : "Publish this branch to the remote";
  if (service.pendingFiles === 0) return `Pull ${behind}`;
  return `Send ${counted(service.pendingFiles, "file")} to GitHub${behind > 0 ? ` and pull ${behind}` : ""}`;
}

export function BranchBar({
  repo,
  actions,
  service,
}: {
  repo: string;
  actions: RepoActions;
  service?: ServiceSide;
}) {
  const state = useGit((git) => selectRepo(git, repo));
  const { branch, upstream, behind } = state;
  const { running, run, claim } = actions;
  const [picking, setPicking] = useState(false);
  const [branches, setBranches] = useState<PickerOption[]>();
  const [refreshing, setRefreshing] = useState(false);
  const busy = running !== undefined;
  const ahead = service?.pendingFiles ?? state.ahead;
  const isInSync = Boolean(upstream || service) && ahead === 0 && behind === 0;
  const sendFailure = service && "Could not send the commits.";

  async function openPicker(open: boolean): Promise<void> {
    setPicking(open);
    if (!open) return;
    const listed = await ipcClient.git.branches(repo).catch(() => undefined);
    setBranches(listed?.branches.map(({ name }) => ({ value: name, title: name })) ?? []);
  }

  async function refresh(): Promise<void> {
    setRefreshing(true);
    await Promise.all([gitStore.refresh(), service?.reload()]);
    setRefreshing(false);
  }

  const sync = () => (service ? pullIfBehind(repo).then(service.send) : syncBranch(repo));

  return (
    <div className="branch-bar">
      <BranchPicker
        label={branch ? `Branch: ${branch}` : "Select a branch"}
        icon="branch"
        branches={branches}
        current={branch}
        disabled={busy}
        open={picking}
        onOpenChange={openPicker}
        onChoose={(name) => name !== branch && run("Switch branch", () => gitStore.switchBranch(name, repo))}
        onCreate={(name) =>
          claim("Create branch", () => gitStore.createBranch(name, branch ?? undefined, repo))
        }
      >
        {picking && !branches ? "Loading branches…" : (branch ?? "Select a branch")}
      </BranchPicker>
      {service?.targetPicker}
      <span role="status" className="ws-detail truncate">
        {running && NAMED_ACTIONS.includes(running) && `${running}…`}
      </span>
      {!isInSync && (
        <Button
          variant="ghost"
          size="sm"
          icon={upstream || service || running === "Sync" ? "sync" : "upload"}
          className={classNames(running === "Sync" && "ws-spinning")}
          aria-label={syncHint(state, service)}
          title={syncHint(state, service)}
          disabled={!branch || busy}
          onClick={() => run("Sync", sync, sendFailure)}
        >
          {[behind > 0 && `↓${behind}`, ahead > 0 && `↑${ahead}`].filter(Boolean).join(" ")}
        </Button>
      )}
      <IconButton
        icon="refresh"
        size="sm"
        label="Refresh changes"
        tooltip="Refresh"
        className={classNames(refreshing && "ws-spinning")}
        onClick={refresh}
      />
      <Menu
        align="end"
        trigger={<IconButton icon="dots" size="sm" label="More source control actions" />}
        // An item may open a picker, which would close again if the focus came back here.
        onCloseAutoFocus={(event) => service && event.preventDefault()}
      >
        <MenuItem
          icon="arrow-down"
          disabled={busy || !upstream}
          onSelect={() => run("Pull", () => gitStore.pull(repo))}
        >
          Pull
        </MenuItem>
        <MenuItem
          icon="arrow-up"
          disabled={busy}
          onSelect={() => run("Push", service?.send ?? (() => gitStore.push(repo)), sendFailure)}
        >
          Push
        </MenuItem>
        <MenuItem icon="download" disabled={busy} onSelect={() => run("Fetch", () => gitStore.fetch(repo))}>
          Fetch
        </MenuItem>
        {service?.menuItems}
      </Menu>
    </div>
  );
}
