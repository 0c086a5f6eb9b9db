import { expect, it } from "vitest";
import type { LivePlanStep } from "@/lib/session";
import { invitesHint, localHint, withLatest } from "./next-step";

const exchange = (reply: string, request = "Fix the login form", plan?: LivePlanStep[]) => ({
  messages: [],
  reply,
  request,
  plan,
});

it.each([
  ["Fixed the form.", "Fix the login form", true],
  ["Fixed it. Shall I add tests?", "Fix the login form", false],
  ['Fixed it. Want me to add tests?**")', "Fix the login form", false],
  ["Fixed it. テスト？", "Fix the login form", false],
  ["Fixed it.\n<next-card>\nask: Add tests?\nyes: Add them\n</next-card>", "Fix the login form", false],
  ["You are welcome.", "Thanks!", false],
  ["You are welcome.", "thank you", false],
  ["", "Fix the login form", false],
])("a hint may follow %j, asked %j: %s", (reply, request, invites) =>
  expect(invitesHint(exchange(reply, request))).toBe(invites),
);

const step = (title: string, status: LivePlanStep["status"]): LivePlanStep => ({ id: title, title, status });

it.each([
  ["Fixed.\n\nNext: run the tests.", undefined, "run the tests"],
  ["Fixed.\n\n**Next steps:** add a changelog entry", undefined, "add a changelog entry"],
  ["Fixed.\n\n> Next step: none", undefined, undefined],
  ["Fixed.\n\nNext: —", undefined, undefined],
  [`Fixed.\n\nNext: ${"a".repeat(81)}`, undefined, undefined],
  ["Next: run the tests\none\ntwo\nthree", undefined, undefined],
  ["Fixed.\n\nNext: fix the login form", undefined, undefined],
  ["Fixed.\n\nNext: try again", undefined, undefined],
  ["Fixed.", [step("Read", "done"), step("Write docs", "active")], "Continue: Write docs"],
  ["Fixed.", [step("Read", "done"), step("Ship", "pending")], "Start: Ship"],
  ["Fixed.", [step("Read", "pending"), step("Ship", "pending")], undefined],
])("the reply %j with the plan %j suggests %j", (reply, plan, hint) =>
  expect(localHint(exchange(reply, "Fix the login form", plan))).toBe(hint),
);

it("drops the least recently set entry first, counting a set-again entry as new", () => {
  const full = { a: "1", b: "2", c: "3" };
  expect(Object.keys(withLatest(full, "d", "4", 3))).toEqual(["b", "c", "d"]);
  expect(withLatest(withLatest(full, "a", "", 3), "d", "4", 3)).toEqual({ c: "3", a: "", d: "4" });
});
