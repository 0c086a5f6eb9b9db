// The project's file of rules that the agent suggested and the user accepted.
import { failureText } from "@/lib/platform/errors";
import { ipcClient } from "@/lib/platform/ipc";
import { projectRelativePath } from "@/lib/platform/project/paths";
import { collapseSpaces, comparableText } from "@/lib/base/wording";

export const LEARNED_RULES_PATH = ".zuvo/rules/learned.md";
export const MAX_RULE_LENGTH = 400;
const MAX_FILE_LENGTH = 4000;
const SIMILAR_PERCENT = 85;
const UNTOUCHED_FILE = /^(# learned\s+Describe the instructions Agent should follow\.)?$/i;
const COMMENT = /<!--.*?-->/g;

export type SaveRuleOutcome =
  { status: "saved" | "full"; path: string } | { status: "duplicate" } | { status: "error"; message: string };

export interface RuleLine {
  text: string;
  added?: string;
  index: number;
}

export function readRuleLines(file: string): RuleLine[] {
  return file.split("\n").flatMap((line, index) => {
    const text = /^\s*[-*] (.*)/.exec(line)?.[1]?.replace(COMMENT, "").trim();
    return text ? [{ text, added: /<!-- added (\d{4}-\d\d-\d\d)/.exec(line)?.[1], index }] : [];
  });
}

export function isDuplicateRule(rule: string, file: string): boolean {
  const wanted = comparableText(rule);
  if (!wanted) return false;
  if (comparableText(file).includes(wanted)) return true;
  const words = new Set(wanted.split(" "));
  return file.split("\n").some((line) => {
    const others = new Set(comparableText(line.replace(COMMENT, "")).split(" "));
    const shared = [...words].filter((word) => others.has(word)).length;
    return shared * 100 >= SIMILAR_PERCENT * (words.size + others.size - shared);
  });
}

function withRule(file: string, rule: string, date: Date): string {
  const day = [date.getFullYear(), date.getMonth() + 1, date.getDate()]
    .map((part) => String(part).padStart(2, "0"))
    .join("-");
  const start = UNTOUCHED_FILE.test(file.trim()) ? "# Learned rules\n" : file.trimEnd();
  return `${start}\n- ${rule} <!-- added ${day} by Zuvo -->\n`;
}

async function appendRule(
  rule: string,
  root: string,
  importExternal: boolean,
  date: Date,
): Promise<SaveRuleOutcome> {
  const read = (path: string) => ipcClient.files.read(path, root, importExternal);
  const rules = await ipcClient.rules.list(root, []);
  const learned = rules.find(
    (item) => item.scope === "project" && projectRelativePath(root, item.path) === LEARNED_RULES_PATH,
  );
  const file = learned ? await read(learned.path) : "";
  const others = rules.filter((item) => item !== learned && item.status === "loaded" && item.scope !== "org");
  const otherFiles = await Promise.all(others.map((item) => read(item.path).catch(() => "")));
  if ([file, ...otherFiles].some((text) => isDuplicateRule(rule, text))) return { status: "duplicate" };

  const content = withRule(file, rule, date);
  if (learned && content.length > MAX_FILE_LENGTH) return { status: "full", path: learned.path };
  const path = learned?.path ?? (await ipcClient.rules.create("project", "learned", root));
  await ipcClient.files.write(path, content, root, importExternal);
  return { status: "saved", path };
}

export async function saveLearnedRule(
  text: string,
  root: string | undefined,
  importExternal: boolean,
  date = new Date(),
): Promise<SaveRuleOutcome> {
  const failure = (message: string): SaveRuleOutcome => ({ status: "error", message });
  const rule = collapseSpaces(text);
  if (!rule) return failure("The rule is empty.");
  if (rule.length > MAX_RULE_LENGTH) return failure("A rule can be at most 400 characters.");
  if (!root) return failure("Open a project first — learned rules belong to a project.");
  return appendRule(rule, root, importExternal, date).catch((error: unknown) =>
    failure(failureText(error, "Could not save the rule.")),
  );
}

/** Answers the file's new text. When the file has changed so that the line holds another rule, nothing goes. */
export async function removeRuleLine(
  path: string,
  root: string | undefined,
  importExternal: boolean,
  rule: RuleLine,
): Promise<string> {
  const file = await ipcClient.files.read(path, root, importExternal);
  if (!readRuleLines(file).some(({ index, text }) => index === rule.index && text === rule.text)) return file;
  const content = file.split("\n").toSpliced(rule.index, 1).join("\n");
  await ipcClient.files.write(path, content, root, importExternal);
  return content;
}
