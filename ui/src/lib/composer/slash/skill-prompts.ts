// Having the model write a skill: into the project, or as a draft in a chat reply.
import createSkill from "./create-skill-prompt.md?raw";
import draftSkill from "./draft-skill-prompt.md?raw";
import template from "./skill-template.md?raw";

const NO_REQUEST =
  "The user did not say what the skill is for. Ask them one short question about the task it should cover, then continue.";

function filled(prompt: string, request: string): string {
  return prompt
    .trim()
    .replace("{template}", template.trim())
    .replace("{request}", () => (request ? `What the skill is for:\n${request}` : NO_REQUEST));
}

export const createSkillPrompt = (request: string) => filled(createSkill, request);
export const skillDraftPrompt = (request: string) => filled(draftSkill, request);

/** The complete skill file in a reply, if there is one. */
export function extractSkillDraft(reply: string): { name: string; text: string } | undefined {
  const blocks = [
    ...reply.matchAll(/^(`{4,})\w*[ \t]*\n([\s\S]*?)\n\1[ \t]*$/gm),
    ...reply.matchAll(/^(```)\w*[ \t]*\n(---\n[\s\S]*?)\n```[ \t]*$/gm),
  ];
  for (const [, , content = ""] of blocks) {
    const frontMatter = /^---\n([\s\S]*?)\n---(\n|$)/.exec(content.trim())?.[1] ?? "";
    const name = /^name:(.+)$/m
      .exec(frontMatter)?.[1]
      ?.trim()
      .replace(/^["']|["']$/g, "");
    if (name) return { name, text: `${content.trim()}\n` };
  }
  return undefined;
}
