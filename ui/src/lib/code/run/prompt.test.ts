import { expect, it } from "vitest";
import { codeCommands, recogniseSlashPrompt } from "@/lib/composer/slash/commands";
import { activeTaskPrompt, backgroundDigest } from "./prompt";

it.each([
  ["fix and build", "fix_error"],
  ["run the app", "run_dev_server"],
  ["run and add", "scaffold_project"],
  ["why?", "explain"],
  ["prefix", "other"],
])("frames %j as %s", (text, intent) =>
  expect(activeTaskPrompt(text)).toContain(`Intent: ${intent}\nRequest: "${text}"`),
);

it("sums up finished processes within its limit", () => {
  const process = {
    processId: "p",
    label: "",
    command: "npm  test",
    status: "killed",
    startedAt: 1,
    endedAt: 75_001,
  } as const;
  expect(backgroundDigest([process])).toBe(
    '[Background tasks finished since your last turn]\n- "npm test" was stopped (1m 15s)\n\n',
  );
  const long = backgroundDigest(Array(8).fill({ ...process, tail: "x".repeat(4000) }));
  expect(long.length).toBeLessThanOrEqual(6000);
  expect(long).toMatch(/\(output truncated\)\n\n$/);
});

it.each([
  ["/notes", { prompt: "Follow this skill.", invokedSkill: "notes" }],
  ["/review src", { prompt: "", invokedCommand: { name: "review", args: "src" } }],
  ["/init tests", { prompt: expect.stringMatching(/^Inspect this project[^]*attention to: tests$/) }],
  ["/create-skill $& it", { prompt: expect.stringContaining("What the skill is for:\n$& it\n") }],
  ["/usr/bin is full", { prompt: "/usr/bin is full" }],
])("recognises %j", (text, expected) => {
  const named = (...names: string[]) => names.map((name) => ({ name, description: "", argumentHint: "" }));
  expect(recogniseSlashPrompt(text, { skills: named("notes"), commands: named("notes", "review") })).toEqual(
    expected,
  );
});

it("lists every loaded skill, also one named like a built-in, and no project command whose name is taken", () => {
  const named = (...names: string[]) => names.map((name) => ({ name, description: "", argumentHint: "" }));
  const labels = codeCommands({
    skills: named("plan", "notes"),
    commands: named("notes", "init", "review"),
  }).map(({ id, label }) => `${id} ${label}`);
  expect(labels.slice(7)).toEqual(["skill:plan /plan", "skill:notes /notes", "command:review /review"]);
});
