// How skills, rules and commands are described to the user.
import type { CommandItem, RuleItem, SkillItem } from "@/lib/platform/ipc";

export const GROUP_LABEL = { user: "User", project: "Project", org: "Organization" };
export type Group = keyof typeof GROUP_LABEL;
export type Instruction = RuleItem | SkillItem | CommandItem;

export const NAME_RULE_TEXT = "Use lowercase letters, digits, - and _, starting with a letter or digit.";

export const STATUSES: Record<
  Instruction["status"],
  { label?: string; tone?: "warning" | "info"; hint?: string }
> = {
  loaded: {},
  disabled: { label: "Off" },
  untrusted: { label: "Needs trust", tone: "warning", hint: "Trust this project to load it." },
  duplicate: { label: "Duplicate", hint: "Same text as a rule already loaded." },
  scoped: { label: "Path-limited", tone: "info", hint: "Applies only to the paths it names." },
  empty: { label: "Empty" },
  over_budget: {
    label: "Over budget",
    tone: "warning",
    hint: "The size limit for rules was reached before this one.",
  },
  shadowed: { label: "Overridden", hint: "Another one with the same name takes precedence." },
  invalid: { label: "Not valid", tone: "warning", hint: "Needs a lowercase name and some instructions." },
  over_limit: {
    label: "Over limit",
    tone: "warning",
    hint: "Left out: the list holds at most 64 skills (128 commands).",
  },
};

export const groupOf = ({ scope }: { scope: string }): Group =>
  scope === "project" || scope === "org" ? scope : "user";
export const isInUse = ({ status }: Instruction) => status === "loaded";
export const isPlainName = (name: string) => /^[a-z0-9][a-z0-9_-]{0,63}$/.test(name);
export const shortPath = (path: string) => path.replace(/^\/(Users|home)\/[^/]+/, "~");
export const tokenSize = (tokens: number) =>
  `~${tokens >= 1000 ? `${(tokens / 1000).toFixed(1)}K` : tokens} tokens`;

export function matchesQuery(query: string, fields: (string | null | undefined)[]): boolean {
  const wanted = query.trim().toLowerCase();
  return !wanted || fields.some((field) => field?.toLowerCase().includes(wanted));
}

export const searchedFields = (item: Instruction) =>
  "label" in item ? [item.label, item.path, ...item.globs] : [item.name, item.description, item.source];
