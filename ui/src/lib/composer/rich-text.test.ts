import { expect, it } from "vitest";
import { documentText } from "./rich-text";

it("sends a code block between fences that nothing inside it can close", () => {
  const block = (text: string, language?: string) => ({
    type: "codeBlock",
    attrs: { language },
    content: [{ type: "text", text }],
  });
  const doc = {
    type: "doc",
    content: [
      { type: "paragraph", content: [{ type: "text", text: "See" }] },
      block("const a = 1;", "ts"),
      block("Run:\n```sh\nmake\n```"),
    ],
  };
  expect(documentText(doc)).toBe("See\n\n```ts\nconst a = 1;\n```\n\n````\nRun:\n```sh\nmake\n```\n````");
});
