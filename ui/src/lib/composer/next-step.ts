// Guesses what the user will want to say next, from the reply alone.
import type { HistoryMessage } from "@/lib/platform/ipc";
import type { LivePlanStep } from "@/lib/session";
import { comparableText, ellipsize } from "@/lib/base/wording";

const MAX_HINT = 120;
const CLOSING_WORDS = new Set(
  "ok,okay,okk,kk,k,thanks,thank you,thx,ty,tnx,cool,nice,great,perfect,got it,accha,acha,thik ache,ওকে,ধন্যবাদ,আচ্ছা,ঠিক আছে".split(
    ",",
  ),
);
const NEXT_LINE = /^[\s>#-]*(?:next(?: steps?)?|পরবর্তী(?: ধাপ)?)\s*[:：](.*)/i;
const NO_STEP = /^(none|n\/a|na|nothing|no|[-–—]|নেই|কিছু না|কিছু নেই)?$/i;
const EMPTY_REPLY_PHRASES = [
  /\b(model|assistant|server|provider)\b.*\b(returned|sent|gave|produced)\b.*\b(empty|no) (response|reply|answer|output)/i,
  /\btry again\b|\b(pick|choose|select) a different model/i,
  /^\W*(empty|no) (response|reply|content|output)\W*$/i,
];
const BANGLISH =
  /\b(korbo|koro|korte|kori|kore|ache|nah|tumi|ami|hobe|kemon|thik|bhalo|dao|shuru|ekhon|tarpor|jonno|amar|tomar|lagbe|bolo)\b/i;

/** How many of the newest messages a model is shown to guess the next one. */
export const HINT_MESSAGES = 6;

export interface Exchange {
  /** The newest messages, at most `HINT_MESSAGES` of them. */
  messages: HistoryMessage[];
  reply: string;
  request: string;
  plan?: LivePlanStep[];
}

/** No hint follows a question, a next-step card, or the user's thanks. */
export function invitesHint({ reply, request }: Exchange): boolean {
  const endsAsking = /[?？][\s*_"'”’)\]]*$/.test(reply.slice(-200));
  return (
    reply !== "" &&
    !endsAsking &&
    !reply.includes("<next-card>") &&
    !CLOSING_WORDS.has(comparableText(request))
  );
}

export function isUsableHint(hint: string, request: string): boolean {
  const [words, asked] = [
    new Set(comparableText(hint).split(" ")),
    new Set(comparableText(request).split(" ")),
  ];
  const repeatsRequest =
    [...words].filter((word) => asked.has(word)).length >= 0.9 * Math.max(words.size, asked.size);
  return (
    hint !== "" &&
    hint.length <= MAX_HINT &&
    !repeatsRequest &&
    !EMPTY_REPLY_PHRASES.some((phrase) => phrase.test(hint))
  );
}

function namedNextStep(reply: string): string | undefined {
  const lastLines = reply
    .split("\n")
    .filter((line) => line.trim())
    .slice(-3)
    .reverse();
  const named = lastLines
    .map((line) => NEXT_LINE.exec(line.replace(/\*+|\b_+|_+\b/g, ""))?.[1])
    .find((text) => text !== undefined);
  const step = named?.trim().replace(/[.\s]+$/, "") ?? "";
  return NO_STEP.test(step) || step.length > 80 ? undefined : step;
}

function nextPlanStep(plan: readonly LivePlanStep[] = []): string | undefined {
  const first = (status: LivePlanStep["status"]) => plan.find((step) => step.status === status);
  const step = first("done") && (first("active") ?? first("pending"));
  return step && `${step.status === "active" ? "Continue" : "Start"}: ${ellipsize(step.title, 60)}`;
}

export function localHint({ reply, request, plan }: Exchange): string | undefined {
  const hint = namedNextStep(reply) ?? nextPlanStep(plan);
  return hint && isUsableHint(hint, request) ? hint : undefined;
}

export function languageOf(text: string): "bn" | "banglish" | "en" | "other" {
  const count = (pattern: RegExp) => text.match(pattern)?.length ?? 0;
  const share = (script: RegExp) => count(script) / count(/[\p{L}\p{M}]/gu);
  if (share(/\p{Script=Bengali}/gu) > 0.3) return "bn";
  const latin = share(/\p{Script=Latin}/gu);
  return latin > 0.5 && BANGLISH.test(text) ? "banglish" : latin > 0.8 ? "en" : "other";
}

/** Sets an entry of a bounded record anew, so that the least recently set entries are the first to go. */
export function withLatest<T>(entries: Record<string, T>, key: string, value: T, limit: number) {
  const others = Object.entries(entries).filter(([other]) => other !== key);
  return Object.fromEntries([...others, [key, value] as const].slice(-limit));
}
