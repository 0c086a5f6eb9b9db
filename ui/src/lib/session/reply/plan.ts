// Plans that the agent writes into its reply, between tags or as JSON in a fence.
import { asList, asRecord, parseJson, trimmedText } from "@/lib/base/json";
import type { Turn } from "@/lib/session/types";
import { replyText } from "./reply-text";

export interface Plan {
  title: string;
  markdown: string;
  steps: { id: string; title: string; detail?: string }[];
  summary: string;
  /** False while the closing tag has not arrived. */
  complete: boolean;
}

export interface TurnPlan {
  turn: Turn;
  plan: Plan;
}

const OPENING_TAG = "<zuvo-plan";
const PLAN_NAME = /zuvo[-_]plan/i;
const TAG_BLOCK = /<zuvo[-_]plan(?:\s[^>]*)?>([\s\S]*?)(<\/zuvo[-_]plan\s*>|$)/i;
const FENCE_BLOCK = /```zuvo[-_]plan[ \t]*\n([\s\S]*?)```/i;
const WRAPPING_FENCE = /^```(?:markdown|md)?[ \t]*\n([\s\S]*)\n```$/i;
/** A line that would close a fence: a wrapping fence whose content holds one is several fences. */
const FENCE_LINE = /^ {0,3}```/m;
const MAX_STEP_TITLE = 120;

function withoutMarks(text: string): string {
  return text
    .replace(/\[([^\]]*)\]\([^)]*\)/g, "$1")
    .replace(/\*\*|__|`/g, "")
    .trim();
}

function linesOutsideFences(markdown: string): string[] {
  let fenced = false;
  return markdown.split("\n").filter((line) => {
    if (!line.trimStart().startsWith("```")) return !fenced;
    fenced = !fenced;
    return false;
  });
}

function stepTitle(line: string): string {
  const text = /^\d+[.)][ \t]+(.*)/.exec(line)?.[1] ?? "";
  return withoutMarks(/^\*\*(.+?)\*\*/.exec(text)?.[1] ?? text)
    .replace(/\s*[:.—-]\s*$/, "")
    .slice(0, MAX_STEP_TITLE);
}

function planFromTag(inner: string, complete: boolean): Plan | undefined {
  const wrapped = WRAPPING_FENCE.exec(inner.trim())?.[1];
  const markdown = (wrapped !== undefined && !FENCE_LINE.test(wrapped) ? wrapped : inner).trim();
  if (!markdown && complete) return undefined;
  const lines = linesOutsideFences(markdown);
  const heading = lines.find((line) => /^#{1,2}[ \t]/.test(line)) ?? "";
  const steps = lines
    .map(stepTitle)
    .filter(Boolean)
    .map((title, index) => ({ id: String(index + 1), title }));
  const title = withoutMarks(heading.replace(/^#+/, "")) || "Plan";
  return { title, markdown, steps, summary: markdown, complete };
}

function planFromJson(json: string): Plan | undefined {
  const source = asRecord(parseJson(json));
  const steps = asList(source.steps)
    .map(asRecord)
    .map((step, index) => ({
      id: trimmedText(step.id) ?? String(index + 1),
      title: trimmedText(step.title) ?? "",
      detail: trimmedText(step.detail),
    }))
    .filter((step) => step.title);
  if (steps.length === 0) return undefined;
  const title = trimmedText(source.title) ?? "Plan";
  const lines = steps.map(
    (step, index) => `${index + 1}. **${step.title}**${step.detail ? `\n   ${step.detail}` : ""}`,
  );
  const markdown = `# ${title}\n\n${lines.join("\n")}`;
  return { title, markdown, steps, summary: markdown, complete: true };
}

function parsePlan(turn: Turn): Plan | undefined {
  if (turn.sender !== "assistant") return undefined;
  if (!turn.blocks.some((block) => block.kind === "text" && PLAN_NAME.test(block.text))) return undefined;
  const text = replyText(turn);
  const tagged = TAG_BLOCK.exec(text);
  if (tagged) return planFromTag(tagged[1] ?? "", Boolean(tagged[2]));
  const json = FENCE_BLOCK.exec(text)?.[1];
  return json ? planFromJson(json) : undefined;
}

const plans = new WeakMap<Turn, Plan | undefined>();

export function planOf(turn: Turn): Plan | undefined {
  if (!plans.has(turn)) plans.set(turn, parsePlan(turn));
  return plans.get(turn);
}

export function plansOf(turns: readonly Turn[]): TurnPlan[] {
  const found: TurnPlan[] = [];
  for (const turn of turns) {
    const plan = planOf(turn);
    if (plan) found.push({ turn, plan });
  }
  return found;
}

/** The plan to run and to keep on file: a revision that was cut short leaves the one before it. */
export function latestCompletePlan(turns: readonly Turn[]): TurnPlan | undefined {
  return plansOf(turns).findLast(({ plan }) => plan.complete);
}

function withoutPartialTag(text: string): string {
  const start = text.lastIndexOf("<");
  if (start < 0) return text;
  const tail = text.slice(start).toLowerCase().replace("_", "-");
  const partial = OPENING_TAG.startsWith(tail) || (tail.startsWith(OPENING_TAG) && !tail.includes(">"));
  return partial ? text.slice(0, start) : text;
}

/** Runs of blank lines close up in prose; code keeps them, as they are part of it. */
function withoutBlankRuns(text: string): string {
  return text.replace(/(```[\s\S]*?(?:```|$))|\n{3,}/g, (_run, fence?: string) => fence ?? "\n\n");
}

export function textWithoutPlan(text: string): string {
  const untagged = TAG_BLOCK.test(text) ? text.replace(TAG_BLOCK, "") : withoutPartialTag(text);
  return withoutBlankRuns(untagged.replace(FENCE_BLOCK, "")).trim();
}
