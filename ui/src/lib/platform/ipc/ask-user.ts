import { isRecord, type JsonRecord, withoutAbsent } from "../../base/json";

export const ASK_USER_LIMITS = {
  maxQuestions: 4,
  minOptions: 2,
  maxOptions: 4,
  maxHeader: 12,
  maxQuestion: 300,
  maxLabel: 60,
  maxDescription: 200,
  maxOther: 1000,
} as const;

export interface AskUserOption {
  label: string;
  description?: string;
  recommended?: true;
}

export interface AskUserQuestion {
  header: string;
  question: string;
  options: AskUserOption[];
  multiSelect: boolean;
}

/** A failure's message speaks to the model that asked. */
export type NormalizedQuestions = { ok: true; questions: AskUserQuestion[] } | { ok: false; message: string };

const { maxQuestions, minOptions, maxOptions, maxHeader, maxQuestion, maxLabel, maxDescription } =
  ASK_USER_LIMITS;

function clip(text: string, limit: number): string {
  const characters = [...text.replace(/\s+/g, " ").trim()];
  if (characters.length <= limit) return characters.join("");
  return `${characters
    .slice(0, limit - 1)
    .join("")
    .trimEnd()}…`;
}

function firstText(record: JsonRecord, ...keys: string[]): string {
  const texts = keys.map((key) => record[key]).filter((value) => ["string", "number"].includes(typeof value));
  return texts.map(String).find((text) => text.trim()) ?? "";
}

function isAffirmative(value: unknown): boolean {
  if (typeof value === "string") return ["true", "yes", "1"].includes(value.trim().toLowerCase());
  return value === true || value === 1;
}

function readOption(value: unknown): AskUserOption {
  const option = isRecord(value) ? value : { label: value };
  return withoutAbsent({
    label: clip(firstText(option, "label", "title", "name", "value"), maxLabel),
    description: clip(firstText(option, "description", "desc", "detail"), maxDescription) || undefined,
    recommended: isAffirmative(option.recommended) || undefined,
  });
}

function distinctOptions(values: unknown[]): AskUserOption[] {
  const byLabel = new Map<string, AskUserOption>();
  for (const option of values.map(readOption)) {
    const key = option.label.toLowerCase();
    if (key && !byLabel.has(key)) byLabel.set(key, option);
  }
  return [...byLabel.values()];
}

/** The question, or what is wrong with it. */
function readQuestion(value: unknown, number: number): AskUserQuestion | string {
  if (!isRecord(value)) return `Question ${number} must be an object with "question" and "options".`;
  const question = clip(firstText(value, "question", "text", "prompt"), maxQuestion);
  if (!question) return `Question ${number} has no "question" text.`;

  const listed = value.options ?? value.choices;
  if (!Array.isArray(listed)) return `Question ${number} needs an "options" array of 2-4 choices.`;
  const options = distinctOptions(listed);
  if (options.length < minOptions) {
    return `Question ${number} needs at least 2 distinct options (the person can always type their own answer).`;
  }
  if (options.length > maxOptions) {
    return `Question ${number} has ${options.length} options; the most allowed is 4.`;
  }

  const header = clip(firstText(value, "header", "title", "label") || `Q${number}`, maxHeader);
  const multiSelect = isAffirmative(value.multiSelect ?? value.multi_select ?? value.multiple);
  return { header, question, options, multiSelect };
}

/** Takes a list of questions, or a record that holds one under `questions`. */
export function normalizeAskUser(input: unknown): NormalizedQuestions {
  const refuse = (message: string) => ({ ok: false, message }) as const;
  const listed = isRecord(input) ? input.questions : input;
  if (!Array.isArray(listed)) {
    return refuse(
      'ask_user needs a "questions" array: [{header, question, options: [{label, description?}], multiSelect?}].',
    );
  }
  if (listed.length === 0) return refuse("ask_user needs at least 1 question.");
  if (listed.length > maxQuestions) {
    return refuse(
      `ask_user takes at most 4 questions per call; you sent ${listed.length}. Ask the most important ones.`,
    );
  }

  const questions: AskUserQuestion[] = [];
  for (const [index, value] of listed.entries()) {
    const question = readQuestion(value, index + 1);
    if (typeof question === "string") return refuse(question);
    questions.push(question);
  }
  return { ok: true, questions };
}
