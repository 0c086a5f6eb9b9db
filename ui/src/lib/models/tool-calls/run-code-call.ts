// The code runner's call: a call object, then the program in a Python block.
import { asNumber, asRecord, asText, parseJson, type JsonRecord } from "@/lib/base/json";
import { objectEnd } from "./call-forms";

export interface RunCodeCall {
  before: string;
  code?: string;
  codeComplete: boolean;
  timeoutSeconds?: number;
}

const FENCE = /```[ \t]*([\w+-]*)[ \t]*\r?\n([\s\S]*?)(?:\r?\n)?```/g;
const OPEN_PYTHON_FENCE = /```[ \t]*(?:python3?|py)?[ \t]*\r?\n([\s\S]*)/i;
const MAX_TIMEOUT_SECONDS = 300;

function locateCall(reply: string): { fields: JsonRecord; start: number; end: number } | undefined {
  for (const { 0: whole, 2: body = "", index } of reply.matchAll(FENCE)) {
    const fields = asRecord(parseJson(body));
    if (fields.name === "run_code") return { fields, start: index, end: index + whole.length };
  }
  const start = reply.search(/\{\s*"name"\s*:\s*"run_code"/);
  const end = start < 0 ? undefined : objectEnd(reply, start);
  const fields = asRecord(end && parseJson(reply.slice(start, end)));
  return end && fields.name === "run_code" ? { fields, start, end } : undefined;
}

const pythonBlocks = (text: string) =>
  [...text.matchAll(FENCE)].filter(([, tag = ""]) => /^(python3?|py|)$/i.test(tag));

function findCode(before: string, after: string, inlineCode: string | undefined): RunCodeCall {
  const [following] = pythonBlocks(after);
  if (following) return { before, code: following[2], codeComplete: true };
  const unfinished = OPEN_PYTHON_FENCE.exec(after);
  if (unfinished) return { before, code: unfinished[1], codeComplete: false };
  const preceding = pythonBlocks(before).at(-1);
  if (preceding) return { before: before.slice(0, preceding.index), code: preceding[2], codeComplete: true };
  return inlineCode?.trim()
    ? { before, code: inlineCode, codeComplete: true }
    : { before, codeComplete: false };
}

export function parseRunCodeCall(reply: string): RunCodeCall | undefined {
  const located = locateCall(reply);
  if (!located) return undefined;
  const { fields, start, end } = located;
  const args = asRecord(fields.arguments ?? fields.parameters ?? fields.input);
  const timeout = asNumber(args.timeoutSeconds ?? args.timeout) ?? 0;
  return {
    ...findCode(reply.slice(0, start), reply.slice(end), asText(args.code)),
    ...(timeout >= 1 && { timeoutSeconds: Math.min(MAX_TIMEOUT_SECONDS, Math.trunc(timeout)) }),
  };
}
