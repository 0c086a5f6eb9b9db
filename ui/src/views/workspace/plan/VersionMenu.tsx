import { textWithoutPlan, type TurnPlan } from "@/lib/session/reply/plan";
import type { PlanStanding } from "@/lib/session/reply/plan-progress";
import { replyText } from "@/lib/session/reply/reply-text";
import { collapseSpaces, counted } from "@/lib/base/wording";
import { Badge, Button, Icon, Menu, MenuItem } from "@/views/ui";

const MAX_REMARK = 110;
const KEPT_OF_LONG_REMARK = 107;

function details({ turn, plan }: TurnPlan, version: number) {
  const time = new Date(turn.at).toLocaleTimeString([], { hour: "numeric", minute: "2-digit" });
  const remark = version > 1 ? collapseSpaces(textWithoutPlan(replyText(turn))) : "";
  return (
    <>
      {time} · {plan.complete ? counted(plan.steps.length, "step") : "Writing…"}
      <br />
      {remark.length > MAX_REMARK ? `${remark.slice(0, KEPT_OF_LONG_REMARK)}…` : remark}
    </>
  );
}

interface VersionMenuProps {
  plans: TurnPlan[];
  standing: PlanStanding;
  /** Given nothing for the latest version. */
  onChoose(turnId?: string): void;
}

export function VersionMenu({ plans, standing: { version: shown, versions }, onChoose }: VersionMenuProps) {
  const trigger = (
    <Button variant="ghost" size="sm" aria-label={`Version ${shown} of ${versions}`}>
      v{shown}
      <Icon name="chev-d" size={12} />
    </Button>
  );
  return (
    <Menu className="plan-versions" aria-label="Plan versions" aria-labelledby={undefined} trigger={trigger}>
      {plans.toReversed().map((entry, age) => (
        <MenuItem
          key={entry.turn.id}
          checked={versions - age === shown}
          description={details(entry, versions - age)}
          onSelect={() => onChoose(age === 0 ? undefined : entry.turn.id)}
        >
          Version {versions - age} {age === 0 && <Badge tone="accent">Latest</Badge>}
        </MenuItem>
      ))}
    </Menu>
  );
}
