import { counted } from "@/lib/base/wording";
import { Button, Icon, Menu, MenuItem } from "@/views/ui";
import { MessageField } from "../MessageField";
import { COMMIT_HINT } from "../use-committer";
import { openPage } from "./PublishMenuItems";
import type { Publishing } from "./use-publishing";

export function PublishBox({ publishing }: { publishing: Publishing }) {
  const { actions, changes, ledger, commitBlocked, sendBlocked, canCreatePullRequest } = publishing;
  const busy = actions.running !== undefined;
  const main =
    sendBlocked && canCreatePullRequest
      ? { label: "Create PR", icon: "pr" as const, run: publishing.createPullRequest }
      : {
          label: "Commit & Push",
          icon: "arrow-up" as const,
          run: publishing.commitAndPush,
          blocked: sendBlocked,
        };

  return (
    <div className="ws-fields commit-box">
      <MessageField repo="" actions={actions} value={publishing.message} onChange={publishing.setMessage} />
      <div className="commit-buttons">
        <Button
          icon="check"
          title={commitBlocked ?? COMMIT_HINT}
          busy={actions.running === "Commit"}
          disabled={busy || Boolean(commitBlocked)}
          onClick={publishing.commitOnly}
        >
          Commit
        </Button>
        <div className="commit-split">
          <Button
            variant="primary"
            icon={main.icon}
            title={main.blocked}
            busy={actions.running === "Publish"}
            disabled={busy || Boolean(main.blocked)}
            onClick={main.run}
          >
            {main.label}
          </Button>
          <Menu
            align="end"
            trigger={
              <Button
                variant="primary"
                icon="chev-d"
                aria-label="More change actions"
                title="More commit and pull request actions"
                disabled={busy}
              />
            }
          >
            <MenuItem
              icon="commit"
              disabled={Boolean(sendBlocked)}
              onSelect={publishing.commitAndCreatePullRequest}
            >
              Commit & Create PR
            </MenuItem>
            <MenuItem icon="pr" disabled={!canCreatePullRequest} onSelect={publishing.createPullRequest}>
              Create PR
            </MenuItem>
          </Menu>
        </div>
      </div>
      <p className="ws-detail">
        {counted(publishing.stagedFiles, "file")} staged
        {changes?.comparedTo && ` · compared with ${changes.comparedTo}`}
      </p>
      {changes && changes.skipped.length > 0 && (
        <p className="ws-detail">
          Left out: {changes.skipped.map(({ path, reason }) => `${path} (${reason})`).join(", ")}
        </p>
      )}
      {ledger && (
        <p className="ws-title ws-detail">
          <Icon name="branch" size={12} />
          <span className="truncate selectable">{ledger.branchName}</span>
          {ledger.prUrl && (
            <button type="button" className="commit-link" onClick={() => openPage(ledger.prUrl)}>
              Pull request
            </button>
          )}
        </p>
      )}
      {publishing.authorLine}
    </div>
  );
}
