import { expect, test } from "vitest";
import { revealHidden } from "@/lib/base/wording";
import { commandLine } from "./server-form";

test("a server's command line shows where each argument ends and every character that would disguise it", () => {
  const cases: [command: string, args: string[], shown: string][] = [
    ["npx", ["-y", "@scope/server"], "npx -y @scope/server"],
    ["", ["two words"], '"two words"'],
    ["run", ["", "it's"], `run "" "it's"`],
    ["sh", ["notes\u202Etxt.exe"], 'sh "notes\\u{202E}txt.exe"'],
    ["sh", ["a\u200Bb", "c\u009Bd", "e\u{E0041}f"], 'sh "a\\u{200B}b" "c\\u{9B}d" "e\\u{E0041}f"'],
    ["sh", ["bell\u0007"], 'sh "bell\\u0007"'],
    ["caf\u00E9", ["\u{1F34E}"], "caf\u00E9 \u{1F34E}"],
  ];
  for (const [command, args, shown] of cases) expect(commandLine(command, args), shown).toBe(shown);
});

test("a hook's command keeps its line breaks and tabs, and shows what else is hidden", () => {
  expect(revealHidden("check\n\t--all\u2066 &&\u00A0done\u007F")).toBe(
    "check\n\t--all\\u{2066} &&\u00A0done\\u{7F}",
  );
});
