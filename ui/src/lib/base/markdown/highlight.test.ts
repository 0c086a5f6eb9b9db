import { expect, test } from "vitest";
import { highlight } from "./highlight";

test("highlights the languages it knows, guesses others, and leaves a long guess plain", () => {
  const long = "let a = 1;\n".repeat(900);
  const cases: [string, string, boolean][] = [
    ["tsx", long, true],
    ["shell", "ls -la", true],
    ["go", "func main() {}", true],
    ["go", long, false],
    ["", long, false],
  ];
  for (const [language, code, highlighted] of cases)
    expect(highlight(code, language)?.includes("hljs-") ?? false, `${language} ${code.length}`).toBe(
      highlighted,
    );
});
