import { expect, it } from "vitest";
import { installFakeBridge } from "@/testing";
import { isDuplicateRule, readRuleLines, removeRuleLine, saveLearnedRule } from "./learned-rules";

const PATH = "/project/.zuvo/rules/learned.md";

function serveRules(content?: string) {
  const file = { content };
  installFakeBridge()
    .on("rules_list", () => (file.content === undefined ? [] : [{ scope: "project", path: PATH }]))
    .answer("rules_create", PATH)
    .on("instructions_file_read", () => file.content)
    .on("instructions_file_write", (args) => void (file.content = String(args.content)));
  return file;
}

it("starts the file, refuses a rule twice, and stops when the file is full", async () => {
  const file = serveRules();
  const save = async (text: string) =>
    (await saveLearnedRule(text, "/project", false, new Date(2026, 0, 5))).status;
  expect([await save(" Use\ntabs "), await save("use TABS!")]).toEqual(["saved", "duplicate"]);
  expect(file.content).toBe("# Learned rules\n\n- Use tabs <!-- added 2026-01-05 by Zuvo -->\n");
  file.content += "x".repeat(3950);
  expect(await save("Another rule")).toBe("full");
});

it("takes nineteen shared words of twenty for a duplicate, but not eighteen", () => {
  const words = (shared: number) =>
    Array.from({ length: 20 }, (_, n) => (n < shared ? `same${n}` : `other${n}`)).join(" ");
  const file = `- ${words(20)} <!-- added 2026-01-05 by Zuvo -->`;
  expect([isDuplicateRule(words(19), file), isDuplicateRule(words(18), file)]).toEqual([true, false]);
});

it("removes a line only while it still holds that rule", async () => {
  const [, second] = readRuleLines("- one\n- two\n");
  serveRules("- new\n- one\n- two\n");
  expect(await removeRuleLine(PATH, "/project", false, second!)).toBe("- new\n- one\n- two\n");
  serveRules("- one\n- two\n");
  expect(await removeRuleLine(PATH, "/project", false, second!)).toBe("- one\n");
});
