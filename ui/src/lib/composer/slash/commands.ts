// The slash commands on offer, and what a message that starts with one becomes.
import type { MenuEntry } from "@/lib/composer/triggers";
import type { CommandItem, RunRequest, SkillItem } from "@/lib/platform/ipc";
import initPrompt from "./init-prompt.md?raw";
import { createSkillPrompt } from "./skill-prompts";

/** The skills and project commands that are loaded. */
export interface SlashSources {
  skills: Pick<SkillItem, "name" | "description">[];
  commands: Pick<CommandItem, "name" | "description" | "argumentHint">[];
}

const BUILT_IN: MenuEntry[] = [
  { id: "compact", label: "/compact", detail: "Summarize older turns to free context" },
  { id: "clear", label: "/clear", detail: "Start a fresh conversation" },
  { id: "plan-cmd", label: "/plan", detail: "Create or view an architectural plan" },
  { id: "changes-cmd", label: "/changes", detail: "Inspect working tree diffs" },
  {
    id: "use-browser",
    label: "/use-browser",
    detail: "Use browser tools, including diagnostics and screenshots, on the next message",
  },
  { id: "typed:init", label: "/init", detail: "Have the agent write or update this project's AGENTS.md" },
  {
    id: "skill:create-skill",
    label: "/create-skill",
    detail: "Describe a task and the agent writes a skill for this project",
  },
];

const skillEntries = ({ skills }: SlashSources): MenuEntry[] =>
  skills.map(({ name, description }) => ({ id: `skill:${name}`, label: `/${name}`, detail: description }));

/** Every loaded skill is listed; a project command only under a name that nothing above it took. */
export function codeCommands(sources: SlashSources): MenuEntry[] {
  const skills = skillEntries(sources);
  const taken = new Set([...BUILT_IN, ...skills].map(({ label }) => label));
  const projectCommands = sources.commands
    .filter(({ name }) => !taken.has(`/${name}`))
    .map(({ name, description, argumentHint }) => ({
      id: `command:${name}`,
      label: `/${name}`,
      detail: [description, argumentHint].filter(Boolean).join(" · "),
    }));
  return [...BUILT_IN, ...skills, ...projectCommands];
}

export function chatCommands(sources: SlashSources): MenuEntry[] {
  const createSkill = {
    id: "skill:create-skill",
    label: "/create-skill",
    detail: "Describe a task and Zuvo drafts a skill you can save",
  };
  return [createSkill, ...skillEntries(sources)];
}

export type SlashPrompt = Pick<RunRequest, "prompt" | "invokedSkill" | "invokedCommand">;

export function recogniseSlashPrompt(text: string, { skills, commands }: SlashSources): SlashPrompt {
  const [, name, rest = ""] = /^\/([a-z\d][a-z\d_:-]*)(?:\s+([\s\S]*))?$/.exec(text) ?? [];
  if (!name) return { prompt: text };
  if (skills.some((skill) => skill.name === name))
    return { prompt: rest || "Follow this skill.", invokedSkill: name };
  if (name === "create-skill") return { prompt: createSkillPrompt(rest) };
  if (name === "init")
    return {
      prompt: initPrompt.trim() + (rest && `\n\nThe user asked you to pay particular attention to: ${rest}`),
    };
  if (commands.some((command) => command.name === name))
    return { prompt: "", invokedCommand: { name, args: rest } };
  return { prompt: text };
}
