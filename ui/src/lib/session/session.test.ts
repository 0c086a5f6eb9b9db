import { beforeEach, describe, expect, it, vi } from "vitest";
import { rawText } from "@/lib/session/reply/reply-text";
import { historyMessage } from "@/lib/code/run/prompt";
import { deferred, installFakeBridge } from "@/testing";
import { recordRun, type ScriptedRun } from "@/testing/scripted-run";
import {
  selectHistory,
  selectLatestRun,
  selectRunActivities,
  selectToolHistory,
  selectTranscript,
  sessionGrants,
  reattachRuns,
  sessionStore,
  startSessionEventBridge,
} from ".";

const state = sessionStore.getState;
const latestRun = (id = "c") => selectLatestRun(state(), id);
const calls = (id = "c") => selectRunActivities(state(), latestRun(id));
const reply = () => selectTranscript(state(), "c").at(-1)!;

beforeEach(sessionStore.reset);

describe("tool calls", () => {
  it("keeps every call when a model uses one id again, within a run and across runs", () => {
    const first = recordRun("c");
    for (const path of ["a", "b"])
      first.start("call_1", "read_file", { path }).end("call_1", { content: path });
    first.complete();
    recordRun("c").ask("call_1", "run_command", { command: "ls" });
    expect(
      Object.values(state().activities).map(({ callId, stdout, status }) => [callId, stdout, status]),
    ).toEqual([
      ["call_1", "a", "succeeded"],
      ["call_1", "b", "succeeded"],
      ["call_1", undefined, "pending_approval"],
    ]);
  });

  it("keeps the back end's request for approval whole, through a request asked again and the call's start", () => {
    const request = { justification: "Why", risk: "Low", server_trust: "ask_each" };
    recordRun("c")
      .ask("1", "mcp__db__query", {}, request)
      .ask("1", "mcp__db__query", {}, { risk: "Critical" })
      .start("1", "mcp__db__query");
    expect([calls()[0]?.status, calls()[0]?.approvalRequest]).toEqual([
      "running",
      { justification: "Why", risk: "Critical", serverTrust: "ask_each" },
    ]);
  });

  it.each([
    [
      { exit_code: 0, stderr: "warning: slow" },
      { status: "succeeded", stderr: "warning: slow" },
    ],
    [
      { exit_code: 2, stdout: "\x1b[31mno\x1b[0m" },
      { status: "failed", stdout: "no" },
    ],
    [{ error: "Execution failed: ZUVO_TOOL_IO: disk full" }, { status: "failed", stderr: "disk full" }],
    [{ diff: "--- a/x\n+++ b/x\n@@ -1 +1 @@\n--- note\n+++i\n" }, { plus: 1, minus: 1 }],
    [
      { diff: "@@ -1 +1 @@\n-a\n+b\n", diffTruncated: true, diffStats: { added: 300, removed: 9 } },
      { plus: 300, minus: 9, diffTruncated: true },
    ],
  ])("reads the result %j", (result, fields) => {
    recordRun("c").start("1", "tool").end("1", result);
    expect(calls()[0]).toMatchObject(fields);
  });

  it("previews the new text of an edit while its arguments stream in, and counts all output that it cuts", () => {
    const run = recordRun("c");
    const stream = (delta: string) =>
      run.emit("tool_input_delta", { tool_call_id: "1", name: "edit_file", delta });
    stream('{"path":"a.ts","oldString":"gone');
    expect(calls()[0]?.inputPreview).toBeUndefined();
    stream('","newString":"b\\n\\u00e9\\u0');
    for (const size of [250_000, 1000])
      run.emit("tool_output_delta", { tool_call_id: "1", text: "x".repeat(size) });
    expect(calls()[0]?.inputPreview).toBe("b\né");
    expect(calls()[0]?.stdout?.replace(/^x{20000}|x{180000}$/g, "")).toBe(
      "\n… 51000 characters not kept …\n",
    );
  });

  it("previews the same text wherever the arguments are split, and switches to a field that ranks higher", () => {
    const json = '{"command":"cat","newString":"a\\"b\\n\\u00e9\\\\c","content":"x\\ty"}';
    const previews = (pieces: string[]) => {
      const run = recordRun("c");
      return pieces.map((delta) => {
        run.emit("tool_input_delta", { tool_call_id: "1", name: "write_file", delta });
        return calls()[0]?.inputPreview;
      });
    };
    const whole = previews([json]);
    for (let at = 1; at < json.length; at++) {
      expect(previews([json.slice(0, at), json.slice(at)]).at(-1), `split at ${at}`).toEqual(whole.at(-1));
    }
    expect(whole).toEqual(["x\ty"]);
    expect(previews(['{"command":"cat","newString":"a', 'b","content":"x'])).toEqual(["a", "x"]);
    const long = previews(['{"content":"', "y".repeat(30_000)]).at(-1);
    expect([long?.length, long?.startsWith("…[truncated]\ny")]).toEqual([20_000 + 13, true]);
  });

  it("tells the next run that a denied call failed", () => {
    const run = recordRun("c").ask("1", "run_command", { command: "rm -rf /" });
    sessionStore.recordApprovalDecision(calls()[0]!.id, "denied");
    run.start("1", "run_command").end("1", { error: "Denied by the user" }).complete();
    expect(selectToolHistory(state(), "c").map(historyMessage).at(-1)?.content).toBe(
      "[Tool activity in that turn]\n- run_command `rm -rf /` → failed: Denied by the user",
    );
  });

  it("keeps the diff of a request only while its call may still make the change", () => {
    const diff = "--- a.ts\n+++ a.ts\n@@ -1 +1 @@\n-a\n+b\n";
    const edit = { path: "a.ts", oldString: "a", newString: "b" };
    const run = recordRun("c").ask("1", "edit_file", edit, { diff }).ask("2", "edit_file", edit, { diff });
    const [denied, approved] = calls();
    expect(approved?.diff).toBe(diff);
    sessionStore.recordApprovalDecision(denied!.id, "denied");
    sessionStore.recordApprovalDecision(approved!.id, "allow_once");
    run.ask("3", "edit_file", edit, { diff }).emit("run_error", { code: "ZUVO_RUN_CANCELLED" });
    expect(calls().map((call) => [call.status, call.diff])).toEqual([
      ["denied", undefined],
      ["failed", undefined],
      ["failed", undefined],
    ]);
    expect(selectToolHistory(state(), "c").flatMap((entry) => entry.toolCalls ?? [])).not.toContainEqual(
      expect.objectContaining({ output: expect.objectContaining({ diff }) }),
    );
  });

  it("opens a path to writes only when a write to it was allowed for the session", () => {
    const run = recordRun("c");
    run
      .ask("1", "read_file", { path: ".env" })
      .ask("2", "edit_file", { path: "./src/../a.ts" })
      .ask("3", "write_file", { path: "a.ts" });
    for (const call of calls()) sessionStore.recordApprovalDecision(call.id, "allow_session");
    expect(sessionGrants("c")).toEqual({ execute: false, writePaths: ["a.ts"] });
  });

  it("holds a hook's result back from streaming text until its call comes or the run ends", () => {
    const hook = { hook_event: "PreToolUse", outcome: "ok" };
    recordRun("c")
      .say("a")
      .emit("hook_result", { ...hook, tool_call_id: "1" })
      .emit("hook_result", hook)
      .say("b")
      .start("1", "grep")
      .say("c")
      .complete();
    expect(reply().blocks.map((block) => block.kind)).toEqual([
      "text",
      "hook_result",
      "tool",
      "text",
      "hook_result",
    ]);
  });

  it("numbers each hook block apart, also once another conversation's waiting blocks have gone", () => {
    const other = recordRun("b").say("streaming");
    other.emit("hook_result", { hook_event: "PreToolUse", outcome: "ok" });
    const run = recordRun("c").start("1", "grep");
    run.emit("hook_result", { hook_event: "PostToolUse", outcome: "ok", tool_call_id: "1" });
    other.complete();
    run.emit("hook_result", { hook_event: "PreToolUse", outcome: "ok" });
    const ids = reply().blocks.flatMap((block) => (block.kind === "hook_result" ? [block.id] : []));
    expect(new Set(ids).size).toBe(2);
  });

  it("never counts a question as a failed call, whatever its result says", () => {
    recordRun("c").start("1", "ask_user").end("1", { ok: false, error: "The window closed" });
    expect(calls()[0]?.status).toBe("succeeded");
  });
});

describe("runs", () => {
  it("applies each numbered event once and in order, and one without a number always", () => {
    const run = recordRun("c").say("one ");
    const first = run.lines[0]!;
    run.say("two ");
    for (const line of [run.lines[1]!, first]) sessionStore.ingestEvent(line);
    sessionStore.ingestEvent({ type: "text_delta", payload: { run_id: run.id, text: "three" } });
    expect(rawText(reply())).toBe("one two three");
  });

  it("shows a notice whatever its number, and lets neither it nor a sign of life hold later events back", () => {
    const run = recordRun("c").say("one ").say("two ");
    const late = run.lines[1]!;
    sessionStore.ingestEvent({ type: "run_notice", seq: 1, payload: { run_id: run.id, text: "Retrying" } });
    expect(latestRun()?.notice).toBe("Retrying");
    sessionStore.ingestEvent({ type: "meta", seq: 9, payload: { run_id: run.id } });
    sessionStore.ingestEvent({ ...late, seq: 3 });
    expect(rawText(reply())).toBe("one two two ");
  });

  it("estimates the output of a run that reported no usage from what it streamed", () => {
    recordRun("c").say("0123456789").complete();
    expect([latestRun()?.usage?.outputTokens, reply().usage?.outputTokens]).toEqual([3, 3]);
  });

  it("closes what was open when it is stopped, and opens nothing afterwards", () => {
    const run = recordRun("c").start("1", "grep").ask("2", "write_file");
    run.emit("run_error", { code: "ZUVO_RUN_CANCELLED" }).ask("3", "write_file");
    expect([
      latestRun()?.status,
      ...calls().map((call) => call.status),
      ...state().approvals.map((approval) => approval.decision),
    ]).toEqual(["cancelled", "failed", "failed", "denied"]);
  });

  it("neither loses nor doubles text across a reload, and cancels runs that the back end forgot", async () => {
    const bridge = installFakeBridge();
    const attach = deferred<unknown>();
    bridge.on("run_attach", () => attach.promise);
    recordRun("gone");
    const run = recordRun("c").say("one ");
    run.deliver = () => {};
    run.say("two ");

    const stop = startSessionEventBridge();
    run.deliver = (line) => bridge.emit("agent://app", line);
    run.say("three ").say("four").ask("1", "run_command");
    attach.resolve([{ runId: run.id, known: true, state: "running", events: run.lines.slice(1, 3) }]);

    await vi.waitFor(() => expect(calls()[0]?.status).toBe("pending_approval"));
    expect(rawText(reply())).toBe("one two three four");
    expect(latestRun("gone")?.status).toBe("cancelled");
    stop();
  });

  it("holds live events until every replay under way has been applied, also when a second one starts meanwhile", async () => {
    const bridge = installFakeBridge();
    const attaches = [deferred<unknown>(), deferred<unknown>()];
    bridge.on("run_attach", () => attaches[bridge.callsOf("run_attach").length - 1]!.promise);
    const first = recordRun("a");
    const stop = startSessionEventBridge();
    const second = recordRun("b");
    second.deliver = () => {};
    second.say("one ");
    const reattached = reattachRuns();
    second.deliver = (line) => bridge.emit("agent://app", line);
    second.say("two");

    const answer = (run: ScriptedRun, events = 0) => ({
      runId: run.id,
      known: true,
      state: "running",
      events: run.lines.slice(0, events),
    });
    attaches[0]!.resolve([answer(first)]);
    await vi.waitFor(() => expect(bridge.callsOf("run_attach")).toHaveLength(2));
    attaches[1]!.resolve([answer(first), answer(second, 1)]);
    await reattached;
    expect(rawText(selectTranscript(state(), "b").at(-1)!)).toBe("one two");
    stop();
  });

  it("reports a process's end once, however often it hears of it", () => {
    const run = recordRun("c").emit("process_started", { process_id: "p", command: "vite" });
    run
      .emit("process_exited", { process_id: "p", exit_code: 1 })
      .emit("process_exited", { process_id: "p" })
      .emit("process_started", { process_id: "p" });
    expect(latestRun()?.processes).toMatchObject([{ status: "exited", exitCode: 1, command: "vite" }]);
    expect([reply().blocks.length, sessionStore.takePendingNotices("c").length]).toEqual([1, 1]);
  });
});

describe("conversations", () => {
  it("brings compacted turns back when the compaction is cut away", () => {
    for (const text of ["one", "two", "three"]) recordRun("c", text).say(`re ${text}`).complete();
    const turns = selectTranscript(state(), "c");
    const texts = () => selectHistory(state(), "c").map((entry) => entry.text);
    sessionStore.applyCompaction({
      conversationId: "c",
      id: "k",
      compactedThroughTurnId: turns[3]!.id,
      before: 9,
      after: 1,
      freed: 8,
      summary: "Gist",
      method: "summary",
    });
    expect(texts()).toEqual([
      "[Summary of the earlier part of this conversation]\nGist\n\nthree",
      "re three",
    ]);
    sessionStore.truncateFrom("c", turns[2]!.id);
    expect(texts()).toEqual(["one", "re one"]);
  });

  it("tells the model the newest entries in order, leaving out tool-only turns from the words", () => {
    for (const text of ["one", "two", "three"]) recordRun("c", text).say(`re ${text}`).complete();
    recordRun("c", "four").start("1", "grep").end("1", { output: "hit" }).complete();
    const sayings = (entries: { role: string; text: string }[]) =>
      entries.map(({ role, text }) => `${role}:${text}`);
    expect(sayings(selectToolHistory(state(), "c", 3))).toEqual([
      "assistant:re three",
      "user:four",
      "assistant:",
    ]);
    expect(sayings(selectHistory(state(), "c", 3))).toEqual([
      "user:three",
      "assistant:re three",
      "user:four",
    ]);
    expect(selectHistory(state(), "c")).toHaveLength(7);
  });

  it("keeps a fork's cards when the original is deleted", () => {
    recordRun("c").start("1", "grep").end("1", { output: "hit" }).complete();
    sessionStore.duplicateConversation("c", "fork");
    sessionStore.clearConversation("c");
    expect(selectToolHistory(state(), "fork").at(-1)?.toolCalls).toMatchObject([
      { output: { stdout: "hit" } },
    ]);
  });

  it("drops repeated notes and folds the oldest into one of bounded size", () => {
    const add = (id: string, text: string) =>
      sessionStore.addProgressNote("c", { id, kind: "todo", text, at: 1 });
    add("a", "Use tabs.");
    add("b", "use  TABS");
    expect(state().notes.c).toHaveLength(1);
    for (let n = 0; n < 60; n++) add(`n${n}`, `${n} ${"word ".repeat(200)}`);
    const [condensed, ...rest] = state().notes.c!;
    expect(condensed?.text).toMatch(/^Older notes condensed: ….{1599}$/);
    expect(rest.map((note) => note.text).join("").length).toBeLessThan(6400);
  });
});
