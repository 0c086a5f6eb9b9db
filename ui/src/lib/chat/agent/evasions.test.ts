import { expect, test } from "vitest";
import { readsAsRefusal, readsAsStall, talksAboutTool } from "./evasions";

test.each([
  ["an announcement of the document", "I'll prepare the report now.", true],
  ["a question about it", "Shall I prepare the report now?", false],
  ["a Bengali promise far after its making-word", `রিপোর্ট তৈরি ${"x".repeat(26)} করে দিচ্ছি এখন`, true],
  ["a Bengali making-word with no promise", "রিপোর্ট তৈরি হয়েছে", false],
])("%s", (_, text, stalls) => {
  expect(readsAsStall(text)).toBe(stalls);
});

test("refusals and talk about tools are told apart from answers", () => {
  expect(readsAsRefusal("Sorry, I can’t create a PDF here.")).toBe(true);
  expect(readsAsRefusal("আমি পিডিএফ বানাতে পারছিনা")).toBe(true);
  expect(readsAsRefusal("I can't wait. The PDF is below.")).toBe(false);
  expect(talksAboutTool("I would call generate_document for that.")).toBe(true);
  expect(talksAboutTool("Here is your document.")).toBe(false);
});
