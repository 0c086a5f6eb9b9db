import { expect, it } from "vitest";
import type { Activity, Turn } from "@/lib/session";
import { displayText, growingDisplayText, nextCardOf } from "./display-text";
import { type Plan, planOf } from "./plan";
import { type PlanStanding, planProgress, planSubtitle } from "./plan-progress";
import { turnItems } from "./turn-items";

const CALL = '{"name":"read_file","arguments":{"path":"}"}}';
const KEPT_CODE = `Config:\n\`\`\`ini\n[agent]\n\n\n\n${CALL}\n\`\`\``;

it.each([
  [`Before.\n\`\`\`tool_call\n${CALL}\n\`\`\`\nAfter.`, "Before.\n\nAfter."],
  [`A\n\`\`\`json\n${CALL}\n\`\`\``, "A"],
  [`A [read_file x.ts] B [tool_call 1] ${CALL} C`, "A  B  C"],
  [`A\n${CALL}\n{"data":1}`, 'A\n\n{"data":1}'],
  ['Looking.\n{"name":"read_f', "Looking."],
  [KEPT_CODE, KEPT_CODE],
  ["Plan below. <zuvo_pl", "Plan below."],
  ["A\n<zuvo-plan>\n# T\n</zuvo-plan>\nB\n<next-card>\nask: More?", "A\n\nB"],
  ["Fixed.\n\n**Done:** all\n> Next step: test", "Fixed."],
  ["Fixed.\n\n1. Done: all\n2) **Next:** test\n+ Next steps: ship", "Fixed."],
  ["Steps:\n\n1. Done with it\n2. Next, ship it", "Steps:\n\n1. Done with it\n2. Next, ship it"],
  ["Far\n\n\n\napart", "Far\n\napart"],
  ["Search [GREP x] or [Read_file a]", "Search [GREP x] or [Read_file a]"],
])("shows %j as %j", (text, shown) => expect(displayText(text)).toBe(shown));

it("cleans a growing text as it would clean the whole", () => {
  const prose = "Some words.\n\n```js\nlet a;\n\nlet b;\n```\n\n".repeat(80);
  const text = `${prose}<zuvo-plan>\n${prose}</zuvo-plan>\n\n${prose}${CALL}\n\n${prose}End.\n\nNext: more`;
  const clean = growingDisplayText();
  for (let length = 0; length < text.length; length += 97) clean(text.slice(0, length));
  expect(clean(text)).toBe(displayText(text));
});

it("reads a plan in either form", () => {
  const plan = (text: string) => planOf({ sender: "assistant", blocks: [{ kind: "text", text }] } as Turn);
  expect(
    plan("<zuvo-plan>\n# The `big` move\n1. **Pack** the bags\n```\n9. no\n```\n2) Leave:"),
  ).toMatchObject({
    title: "The big move",
    steps: [{ title: "Pack" }, { id: "2", title: "Leave" }],
    complete: false,
  });
  expect(plan('```zuvo-plan\n{"steps":[{"title":"Go","detail":"now"},{}]}\n```')?.markdown).toBe(
    "# Plan\n\n1. **Go**\n   now",
  );
  expect(plan("<zuvo-plan> </zuvo-plan>")).toBeUndefined();
  const fences = "```\nnpm test\n```\nThen:\n```\nnpm run build\n```";
  expect(plan(`<zuvo-plan>\n${fences}\n</zuvo-plan>`)?.markdown).toBe(fences);
});

it("reads a next-step card whose fields run over lines", () => {
  expect(nextCardOf("<next-card>\nAsk: Add\ntests?\nyes: Add them\n</next-card>")).toEqual({
    recap: "",
    ask: "Add tests?",
    yes: "Add them",
    no: "",
  });
});

it("says where a plan stands, with its version when it has several", () => {
  const plan = (steps: number, complete = true): Plan => ({
    title: "Plan",
    markdown: "",
    summary: "",
    complete,
    steps: Array.from({ length: steps }, (_, index) => ({ id: String(index), title: `Step ${index + 1}` })),
  });
  const cases: [Plan, PlanStanding, string][] = [
    [plan(4), { version: 3, versions: 3, writing: false }, "Updated plan · v3 · 4 steps"],
    [plan(1), { version: 1, versions: 1, writing: false }, "Plan · 1 step"],
    [plan(4), { version: 1, versions: 2, writing: false }, "Earlier version · v1"],
    [plan(2, false), { version: 2, versions: 2, writing: true }, "Updating the plan… · v2"],
    [plan(2, false), { version: 1, versions: 1, writing: false }, "Stopped before the plan was finished"],
    [
      plan(2),
      { version: 1, versions: 1, writing: false, progress: { steps: ["done", "active"], running: true } },
      "Running · 1 of 2 done",
    ],
    [
      plan(2),
      { version: 2, versions: 2, writing: false, progress: { steps: ["done", "done"], running: false } },
      "Completed · v2",
    ],
  ];
  for (const [shown, standing, subtitle] of cases) expect(planSubtitle(shown, standing)).toBe(subtitle);
});

it("shows a plan whose call failed as that call, as the plan panel leaves it out", () => {
  const turn = {
    sender: "assistant",
    blocks: [
      { kind: "text", text: "Here is the plan." },
      { kind: "tool", toolCallId: "a" },
      { kind: "tool", toolCallId: "b" },
    ],
  } as Turn;
  const activities = [
    { id: "a", name: "update_plan", status: "failed" },
    { id: "b", name: "update_plan", status: "completed" },
  ] as Activity[];
  expect(turnItems(turn, activities).map(({ kind }) => kind)).toEqual(["text", "tools"]);
  expect(turnItems(turn, activities)[1]).toMatchObject({ activities: [{ id: "a" }] });
});

it("matches a plan's steps with the steps a run reports, however they are worded", () => {
  const plan = (...titles: string[]) =>
    ({ steps: titles.map((title, at) => ({ id: `${at + 1}`, title })) }) as Plan;
  const reported = (...steps: [string, "pending" | "active" | "done"][]) =>
    steps.map(([step, status]) => ({ step, status }));
  const cases: [Plan, ReturnType<typeof reported>, "running" | "completed" | "failed", string[]][] = [
    [
      plan("Read the *config*.", "Fix it"),
      reported(["read the config", "done"]),
      "running",
      ["done", "pending"],
    ],
    [plan("Update the parser"), reported(["Update the parser tests", "active"]), "running", ["active"]],
    [plan("Fix", "Ship"), reported(["Fix it now", "done"]), "running", ["pending", "pending"]],
    [plan("Pack", "Leave"), reported(["Bags", "done"], ["Go", "active"]), "completed", ["done", "done"]],
    [plan("Pack", "Leave"), reported(["Bags", "done"], ["Go", "active"]), "failed", ["done", "stopped"]],
    [plan("Pack", "Leave"), reported(["Bags", "done"]), "running", ["pending", "pending"]],
  ];
  for (const [shown, steps, status, states] of cases)
    expect(planProgress(shown, steps, status)).toEqual(states);
});
