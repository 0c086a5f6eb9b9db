import { ipcClient } from "@/lib/platform/ipc";
import { settingsStore } from "@/lib/settings";
import { skillDraftPrompt } from "@/lib/composer/slash/skill-prompts";
import { loadSlashSources } from "@/lib/composer/slash/sources";
import { TurnRefusal } from "@/lib/platform/errors";

const COMMAND = /^\/([a-z\d_-]+)(?:\s+([\s\S]*))?$/;

export const isSkillRequest = (text: string) => COMMAND.exec(text.trim())?.[1] === "create-skill";

/** The prompt that a slash command stands for; any other text as it is. */
export async function expandSkillCommand(text: string): Promise<string> {
  const [, name, rest = ""] = COMMAND.exec(text.trim()) ?? [];
  if (name === "create-skill") return skillDraftPrompt(rest);
  if (!name || !(await loadSlashSources(undefined)).skills.some((skill) => skill.name === name)) return text;
  const { disabled, importExternal } = settingsStore.get().instructions;
  return ipcClient.skills
    .invokePrompt(name, rest || "Follow this skill.", null, disabled, importExternal)
    .catch(() => {
      throw new TurnRefusal(`Could not use the skill /${name}.`);
    });
}
