import { describe, expect, it } from "vitest";
import { approvalView, riskChip, trustChip } from "./approval";

describe("the risk chip of a command", () => {
  it.each([
    ["rm -rf build", "Sensitive"],
    ["rm -r build", "Sensitive"],
    ["sudo rm -fR /tmp/x", "Sensitive"],
    ["rm file.txt", "Elevated risk"],
    ["rm -f a; ls -R", "Elevated risk"],
    ["farm -r x", "Elevated risk"],
    ["git push --force origin main", "Sensitive"],
    ["git push origin main -f", "Sensitive"],
    ["git push origin main | tee -f log", "Elevated risk"],
    ["git push --force-with-lease", "Elevated risk"],
    ["git reset --hard HEAD~1", "Sensitive"],
    ["git reset --soft HEAD~1", "Elevated risk"],
    ["git clean -xdf", "Sensitive"],
    ["git clean -n", "Elevated risk"],
    ["git branch -D old", "Sensitive"],
    ["git branch -d old", "Elevated risk"],
    ["npm install -g x", "Sensitive"],
    ["npm -g install x", "Sensitive"],
    ["pnpm add --global x", "Sensitive"],
    ["yarn global add x", "Elevated risk"],
    ["npm install x && ls -g", "Elevated risk"],
    ["npm install x", "Elevated risk"],
    ["brew install jq", "Sensitive"],
    ["sudo apt-get install -y jq", "Sensitive"],
    ["apt list", "Elevated risk"],
    ["pip install x", "Elevated risk"],
    ["ls | wc -l", "Elevated risk"],
    ["git stash drop", "Elevated risk"],
  ])("%s reads %s", (command, label) => expect(riskChip("run_command", command).label).toBe(label));

  it("is about the tool, not its arguments, for every other tool", () => {
    expect(riskChip("mcp__db__drop", "rm -rf /").label).toBe("External tool");
    expect(riskChip("write_file", "rm -rf /").label).toBe("Medium risk");
  });
});

it.each([
  ["The server is untrusted, and trusted by nobody.", "Untrusted"],
  ["Not yet trusted.", "Untrusted"],
  ["NOT TRUSTED", "Untrusted"],
  ["Trust: ask each time.", "Ask each time"],
  ["It asks each time; trusted tools too.", "Ask each time"],
  ["Trust: trusted tools.", "Trusted tools"],
  ["allow_tools", "Trusted tools"],
  ["Trust: denied.", undefined],
  ["distrusted", undefined],
])("the justification %j gives the trust chip %j", (text, label) =>
  expect(trustChip(text)?.label).toBe(label),
);

describe("the choices of an approval", () => {
  const server = (justification: string) =>
    approvalView(
      { name: "mcp__db__query", payload: { sql: "select 1" }, approvalRequest: { justification } },
      "select 1",
    );

  it("offers a server said to be untrusted only Deny and Allow once", () => {
    const untrusted = server("Trust: untrusted.");
    expect([untrusted.trust?.label, untrusted.allowOnce, untrusted.allowSession]).toEqual([
      "Untrusted",
      "Allow once",
      undefined,
    ]);
    expect(server("Trust: trusted tools.").allowSession).toBe("Allow this tool for this server");
    expect(server("").trust).toBeUndefined();
  });

  it.each([
    [
      { diff: "@@ -1 +1 @@\n-a\n+b\n", payload: { content: "b", oldString: "x" } },
      { diff: "@@ -1 +1 @@\n-a\n+b\n" },
    ],
    [{ payload: { content: "b\n", oldString: "a" } }, { content: "b\n" }],
    [{ payload: { oldString: "a", newString: "b" } }, undefined],
  ])("previews a write from its diff, else its content, else not at all (%#)", (call, preview) => {
    const view = approvalView(
      { name: "edit_file", ...call, payload: { ...call.payload, cwd: "web" } },
      "a.ts",
    );
    expect(view.subject).toEqual({ kind: "write", path: "a.ts", preview });
    expect(view.facts).toEqual([]);
    expect([view.allowOnce, view.allowSession]).toEqual(["Apply once", "Allow edits in this file"]);
  });

  it("gives a command its directory and the agent's own reason, and says when it names no command", () => {
    const payload = { command: "make", cwd: "web", justification: "To build" };
    const view = approvalView(
      { name: "run_command", payload, approvalRequest: { justification: "Allow run_command?" } },
      "make",
    );
    expect(view.facts).toEqual([
      ["Directory", "web"],
      ["Reason", "To build"],
    ]);
    expect(approvalView({ name: "run_command" }, "run_command").subject).toEqual({
      kind: "command",
      command: undefined,
    });
  });
});
