import type { HookEntry } from "@/lib/platform/ipc";
import { revealHidden } from "@/lib/base/wording";
import { Badge, IconButton, type Tone } from "@/views/ui";
import { Problem, Row } from "../../parts";
import { copyWithToast } from "./copy";

const STATUSES: Record<HookEntry["status"], { label: string; tone: Tone }> = {
  active: { label: "Active", tone: "success" },
  needs_trust: { label: "Needs your approval", tone: "warning" },
  untrusted_workspace: { label: "Workspace not trusted", tone: "warning" },
  invalid: { label: "Invalid", tone: "danger" },
};

export function HookTile({ hook }: { hook: HookEntry }) {
  const status = STATUSES[hook.status];
  return (
    <Row
      label={hook.event}
      chips={
        <>
          <Badge>{hook.matcher.trim() || "all tools"}</Badge>
          <Badge>{hook.timeoutSec}s timeout</Badge>
          <Badge tone={status.tone}>{status.label}</Badge>
          {hook.changed && <Badge tone="warning">Changed since you approved it</Badge>}
        </>
      }
      below={
        <>
          {hook.command && (
            <div className="st-code" title={hook.command}>
              {revealHidden(hook.command)}
            </div>
          )}
          <Problem text={hook.error} />
        </>
      }
    >
      <IconButton size="sm" icon="copy" label="Copy command" onClick={() => copyWithToast(hook.command)} />
    </Row>
  );
}
