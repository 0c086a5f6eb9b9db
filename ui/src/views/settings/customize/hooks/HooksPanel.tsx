import { useState } from "react";
import { shortPath } from "@/lib/settings/customize/instructions";
import { type HookEntry, type HookSource, ipcClient } from "@/lib/platform/ipc";
import { addToast } from "@/lib/base/toasts";
import { Button, Notice, useAction } from "@/views/ui";
import { type Async, attempt, FormDialog, Loaded, Problem, Section } from "../../parts";
import { useProjectRoot, useProjectTitle } from "../use-extensions";
import { copyWithToast } from "./copy";
import { HookFileDialog } from "./HookFileDialog";
import { HookTile } from "./HookTile";

const HOOK_TRUST_WARNING =
  "These commands run on your computer with your access, with no further prompt, every time they match";
const EXAMPLE = JSON.stringify(
  {
    hooks: {
      PreToolUse: [
        {
          matcher: "run_command",
          hooks: [{ type: "command", command: "./scripts/check-command.sh", timeout: 10 }],
        },
      ],
    },
  },
  null,
  2,
);

const isActive = ({ status }: HookEntry) => status === "active";
const isBlocked = ({ status }: HookEntry) => status === "untrusted_workspace";

function NoHooks() {
  return (
    <Section layout="form">
      <h4 className="st-row-label">Run your own commands around the agent</h4>
      <p className="st-muted">
        A hook is a command that runs when the agent is about to use a tool, after it did, or when a run
        starts or ends. A hook can stop a tool call; it can never grant permission. Hooks are read from{" "}
        <code>~/.zuvo/hooks.json</code> for every project and <code>{"<project>/.zuvo/hooks.json"}</code> for
        one project. A project's hooks run only in a trusted workspace, after you approve them here.
      </p>
      <div className="st-line">
        <span className="st-grow">Example</span>
        <Button size="sm" icon="copy" onClick={() => copyWithToast(EXAMPLE)}>
          Copy
        </Button>
      </div>
      <pre className="st-code">{EXAMPLE}</pre>
    </Section>
  );
}

export function HooksPanel({ hooks }: { hooks: Async<HookEntry[]> }) {
  const root = useProjectRoot();
  const titles = { user: "User", project: useProjectTitle(), plugin: "Plugin" };
  const [viewed, setViewed] = useState<HookSource>();
  const [reviewedFile, setReviewedFile] = useState<string>();
  const revoking = useAction();
  const all = hooks.data ?? [];
  const reviewed = all.filter(({ file }) => file === reviewedFile);

  async function decide({ file, fingerprint }: HookEntry, approve: boolean): Promise<void> {
    try {
      const next = await ipcClient.hooks.setTrust(file, root, approve, approve ? fingerprint : undefined);
      hooks.set(() => next);
      addToast({ type: "success", title: approve ? "Hooks approved" : "Approval revoked" });
    } catch (thrown) {
      // The file may have changed since it was listed, and then the user has to see what it holds now.
      hooks.reload();
      throw thrown;
    }
  }

  function fileButtons(group: HookEntry[]) {
    const firstOfEach = group.filter((hook) => group.find(({ file }) => file === hook.file) === hook);
    return firstOfEach.map((first) => {
      const own = group.filter(({ file }) => file === first.file);
      const which = firstOfEach.length > 1 && ` (${shortPath(first.file)})`;
      const shared = {
        size: "sm",
        disabled: !root || revoking.busy,
        title: root ? undefined : "Open and trust a project first",
      } as const;
      if (own.every(isActive))
        return (
          <Button
            key={first.file}
            {...shared}
            onClick={() =>
              revoking.run(() => attempt("Could not save the choice", () => decide(first, false)))
            }
          >
            Revoke{which}
          </Button>
        );
      if (own.some(isBlocked) || !own.some(({ status }) => status === "needs_trust")) return null;
      return (
        <Button key={first.file} {...shared} variant="primary" onClick={() => setReviewedFile(first.file)}>
          Review and approve{which}
        </Button>
      );
    });
  }

  function groupOf(source: HookSource) {
    const group = all.filter((hook) => hook.source === source);
    if (group.length === 0) return null;
    const canView = source === "user" || (source === "project" && root);
    return (
      <Section
        key={source}
        title={titles[source]}
        count={group.length}
        action={
          <div className="st-chips">
            {canView && (
              <Button size="sm" onClick={() => setViewed(source)}>
                View file
              </Button>
            )}
            {source !== "user" && fileButtons(group)}
          </div>
        }
      >
        {group.map((hook) => (
          <HookTile key={hook.id} hook={hook} />
        ))}
        {source === "project" && group.some(isBlocked) && (
          <p className="st-muted st-padded">
            Trust this workspace to let its hooks run. Until then none of them does.
          </p>
        )}
        {source === "plugin" && !group.every(isActive) && (
          <p className="st-muted st-padded">
            A plugin's hooks stay off until you approve them, and they run only in a trusted project.
          </p>
        )}
      </Section>
    );
  }

  const [shown] = reviewed;
  return (
    <>
      <Section
        title="Hooks"
        description="Commands that run around the agent's tool calls. A hook can stop a call, never allow one."
      />
      <Problem text={hooks.data && hooks.error} />
      <Loaded from={hooks}>
        {() =>
          all.length > 0 ? (["user", "project", "plugin"] as const).map(groupOf) : !hooks.error && <NoHooks />
        }
      </Loaded>
      {viewed && <HookFileDialog source={viewed} onClose={() => setViewed(undefined)} />}
      {shown && (
        <FormDialog
          title="Approve these hooks?"
          label="Approve project hooks"
          size="lg"
          description={shortPath(shown.file)}
          submitLabel="Approve"
          cancelLabel="Not now"
          failureToast="Could not save the choice"
          onSubmit={() => decide(shown, true)}
          onClose={() => setReviewedFile(undefined)}
        >
          {reviewed.some(({ changed }) => changed) && (
            <Notice tone="danger">Changed since you approved it. Read every command again.</Notice>
          )}
          <Notice tone="warning">{HOOK_TRUST_WARNING}.</Notice>
          <Section>
            {reviewed.map((hook) => (
              <HookTile key={hook.id} hook={hook} />
            ))}
          </Section>
        </FormDialog>
      )}
    </>
  );
}
