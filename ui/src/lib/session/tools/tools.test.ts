import { expect, it } from "vitest";
import { lastLines, toolErrorText } from "./output";
import { commandText } from "../tool-payload";
import type { Activity } from "../types";
import { groupSummary, trimNote } from "./summary";
import { activityTarget } from "./target";

it.each([
  [{ command: ["/usr/bin/bash", "-lc", "npm test && echo 'ok'"] }, "npm test && echo 'ok'"],
  [{ cmd: ["zsh", "-ic", "ls"] }, "ls"],
  [{ command: ["bash", "-x", "-c", "ls"] }, "bash -x -c ls"],
  [{ command: ["bashful", "-c", "ls"] }, "bashful -c ls"],
  [{ command: ["git", "commit", "-m", 'say "hi" now'] }, 'git commit -m "say \\"hi\\" now"'],
  [{ command: ["grep", "-r", "x=1,y:2@host/%+.", "café", "a$b"] }, 'grep -r x=1,y:2@host/%+. café "a$b"'],
  [{ command: "", script: "make" }, "make"],
  [{ command: [] }, undefined],
])("the command line of %j is %j", (payload, line) => expect(commandText(payload)).toBe(line));

const AMBIGUOUS = "Execution failed: ZUVO_TOOL_EDIT_AMBIGUOUS:";

it.each([
  [
    `${AMBIGUOUS} oldString is not unique (3 matches)`,
    "Edit failed: the text to replace appears more than once. Add more surrounding lines so only one match exists. (oldString is not unique (3 matches))",
  ],
  [
    { error: `  ${AMBIGUOUS} oldString not found in a.ts ` },
    "Edit failed: that text was not found in the file. (oldString not found in a.ts)",
  ],
  [`${AMBIGUOUS} the file changed`, "Edit failed: the file changed"],
  [{ error: { message: "ZUVO_PATH_ESCAPES: ../x is outside the project" } }, "../x is outside the project"],
  [{ error: "", stderr: "ZUVO_TIMEOUT:" }, "ZUVO_TIMEOUT:"],
  [{ exit_code: 1 }, undefined],
])("the failure %j reads %j", (result, text) => expect(toolErrorText(result)).toBe(text));

it.each([
  [["read_file a", "grep x", "run_command:denied", "edit_file b"], "Read 2 files, edited a file"],
  [["run_command:denied", "run_command"], "Ran a command"],
  [["run_command:denied", "edit_file:denied"], "Not allowed"],
  // Still waiting for approval when the run was stopped.
  [["read_file a", "run_command:unanswered"], "Read a file"],
  [["run_command:unanswered", "edit_file:denied"], "Not run"],
  [["run_command:failed"], "Ran a command"],
  // Refused before it started, as a tool that the run does not offer is: it gave no exit code.
  [["read_file a", "run_command:refused"], "Read a file"],
  [["run_command:refused"], "Failed"],
  // An edit or a read that failed did nothing, unless a later call made it good, which leaves it out.
  [["read_file a", "edit_file:failed b"], "Read a file"],
  [["edit_file a", "edit_file:failed b", "read_file:failed c"], "Edited a file"],
  [["edit_file:failed b", "edit_file:failed b"], "Failed"],
  [["edit_file:failed b", "run_command:denied"], "Failed"],
  // The same file read twice is one file.
  [["read_file a", "read_file a"], "Read a file"],
  [["read_file a", "read_file b"], "Read 2 files"],
  [["run_command ls", "run_command ls"], "Ran 2 commands"],
  [[], "No tool calls"],
])("a group of %j reads %j", (calls, text) => {
  const activities = calls.map((call, index) => {
    const [name = "", status = "succeeded"] = call.split(" ")[0]!.split(":");
    const path = call.split(" ")[1];
    return {
      id: `${index}`,
      name,
      status: status === "unanswered" || status === "refused" ? "failed" : status,
      exitCode: status === "failed" ? 1 : undefined,
      payload: { path, command: path },
    };
  });
  const approvals = calls.flatMap((call, index) =>
    call.endsWith(":unanswered") ? [{ id: `${index}`, decision: "denied" as const }] : [],
  );
  expect(groupSummary(activities as unknown as Activity[], approvals)).toBe(text);
});

it.each([
  [{ name: "Harvest4321" }, "Harvest4321"],
  [{ name: "ripen", limit: 30 }, "ripen"],
  [{ name: "ripen", kind: "function", limit: 30 }, '{"name":"ripen","kind":"function","limit":30}'],
  [{ limit: 30 }, '{"limit":30}'],
  [{}, "symbol_search"],
])("a symbol search for %j is shown as %j", (payload, target) =>
  expect(activityTarget({ name: "symbol_search", payload })).toBe(target),
);

it.each([
  ["", 2, ""],
  ["a\nb\n\n", 2, "a\nb"],
  ["a\nb\nc", 2, "… 1 earlier lines not shown …\nb\nc"],
  ["1\n2\n3\n4\n", 1, "… 3 earlier lines not shown …\n4"],
  ["\n\nx", 1, "… 2 earlier lines not shown …\nx"],
])("shows the last lines of %j", (text, count, shown) => {
  expect(lastLines(text, count)).toBe(shown);
});

it.each([
  [[999], "999"],
  [[1200, 300], "1.5K"],
  [[2000], "2K"],
  [[12_345], "12K"],
  [[1_999_999, 1], "2.0M"],
  [[2_345_678], "2.3M"],
])("output trimmed by %j saves %j tokens", (tokens, saved) => {
  const marker = (count: number) => `[… 10 lines / ~${count} tokens omitted]`;
  const note = trimNote({ stdout: tokens.map(marker).join("\n") } as Activity);
  expect(note?.label).toBe(`Output trimmed · ≈${saved} tokens saved`);
});
