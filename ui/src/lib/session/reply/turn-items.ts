// Arranges the blocks of an assistant turn into the things that are drawn.
import { awaitsApproval } from "@/lib/session/selectors";
import type { Activity, Block, Turn } from "@/lib/session/types";
import { displayText } from "./display-text";

export type TurnItem = { key: number } & (
  Exclude<Block, { kind: "tool" }> | { kind: "tools" | "agents"; activities: Activity[] }
);

/** A call that starts an agent in the background, which a line of its own shows. */
export const isBackgroundCall = ({ name, payload }: Pick<Activity, "name" | "payload">) =>
  name === "agent" && (payload?.run_in_background === true || payload?.background === true);

/** Plans, notes and approvals have places of their own; a plan that failed has none, and shows as its call. */
const isShownElsewhere = ({ name, status }: Activity) =>
  (name === "update_plan" && status !== "failed" && status !== "denied") ||
  name === "progress_note" ||
  awaitsApproval({ status });

const shownTexts = new WeakMap<Block, string>();

/** `cleanLast` cleans the final block, which may still be growing. */
export function turnItems(turn: Turn, activities: readonly Activity[], cleanLast = displayText): TurnItem[] {
  const byKey = new Map(activities.map((activity) => [activity.id, activity]));
  const items: TurnItem[] = [];
  turn.blocks.forEach((block, key) => {
    if (block.kind === "text") {
      const text =
        shownTexts.get(block) ?? (key === turn.blocks.length - 1 ? cleanLast : displayText)(block.text);
      shownTexts.set(block, text);
      if (text) items.push({ key, kind: "text", text });
    } else if (block.kind === "tool") {
      const activity = byKey.get(block.toolCallId);
      if (!activity || isShownElsewhere(activity)) return;
      const kind = isBackgroundCall(activity) ? "agents" : "tools";
      const last = items.at(-1);
      if (last?.kind === kind) last.activities.push(activity);
      else items.push({ key, kind, activities: [activity] });
    } else items.push({ key, ...block });
  });
  return items;
}
