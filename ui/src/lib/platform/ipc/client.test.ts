import { readdirSync, readFileSync } from "node:fs";
import { expect, onTestFinished, test, vi } from "vitest";
import { installFakeBridge } from "@/testing";
import { ipcClient, ipcRejectionCode, onCommandFailure, openExternalUrl, openFile } from ".";
import { COMMANDS } from "./command-table";

function backEndCommands(): Map<string, string[]> {
  const folder = new URL("../../../../../src/commands/", import.meta.url);
  const sources = readdirSync(folder).filter((name) => name.endsWith("_commands.cpp"));
  const code = sources.map((name) => readFileSync(new URL(name, folder), "utf8")).join("");
  const rows = [...code.matchAll(/table\.add\(\s*"(\w+)",\s*\{([^}]*)\}/g)];
  return new Map(rows.map(([, name = "", keys = ""]) => [name, keys.match(/\w+/g) ?? []]));
}

test("the back end has every command that the page invokes, and reads every key sent to it", () => {
  const backEnd = backEndCommands();
  const unknown = Object.entries(COMMANDS).flatMap(([name, keys]) => {
    const known = backEnd.get(name);
    return known ? keys.filter((key) => !known.includes(key)).map((key) => `${name}.${key}`) : [name];
  });
  expect(backEnd.size).toBeGreaterThan(100);
  expect(unknown).toEqual([]);
});

test.each([
  [{ type: "NotFound", message: "Gone." }, "NotFound", "Gone.", undefined],
  [{ type: "Rejected", message: { code: "busy", message: "" } }, "Rejected", "git_pull was rejected", "busy"],
  ["Command git_pull not found", "Error", "Command git_pull not found", undefined],
  [42, "Error", "git_pull failed", undefined],
])("the failure %j becomes an error", async (thrown, name, message, code) => {
  installFakeBridge().on("git_pull", () => Promise.reject(thrown));
  const error = await ipcClient.git.pull().catch((failure) => failure);
  expect([error.name, error.message, ipcRejectionCode(error)]).toEqual([name, message, code]);
});

test("a missing file is not worth a report, but an unreadable one is", async () => {
  const bridge = installFakeBridge();
  const heard = vi.fn();
  onTestFinished(onCommandFailure((_, error) => heard(error.message)));
  for (const message of ["No such file (os error 2)", "Permission denied (os error 13)"]) {
    bridge.fail("workspace_read_file", message);
    await expect(ipcClient.workspace.readFile("a")).rejects.toThrow(message);
  }
  expect(heard.mock.calls).toEqual([["Permission denied (os error 13)"]]);
});

test("only a denial is sent as not approved, and a skipped question carries no answers", async () => {
  const bridge = installFakeBridge().answer("run_approve").answer("run_answer");
  await ipcClient.run.approve("run", "call", "denied");
  await ipcClient.run.approve("run", "call", "allow_session");
  await ipcClient.run.answer("run", "call", { answers: [], skipped: true });
  expect(bridge.callsOf("run_approve").map(({ approved }) => approved)).toEqual([false, true]);
  expect(bridge.callsOf("run_answer")).toEqual([{ runId: "run", toolCallId: "call", skipped: true }]);
});

test("only web and mail links and editor addresses reach the opener", async () => {
  const bridge = installFakeBridge().answer("plugin:opener|open_url");
  for (const url of ["file:///etc/passwd", "javascript:alert(1)", "no address"]) {
    await expect(openExternalUrl(url)).rejects.toThrow("That link cannot be opened.");
  }
  await openFile("/home/a b/x#1.ts", { editor: "vscode", line: 3 });
  expect(bridge.callsOf("plugin:opener|open_url")).toEqual([{ url: "vscode://file/home/a%20b/x%231.ts:3" }]);
});
