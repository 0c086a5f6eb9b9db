import { expect, test } from "vitest";
import { askUser, type AskUserQuestion, decodeRunEvent, normalizeAskUser, runEventOrigin } from ".";

const asking = (...questions: unknown[]) => ({ tool_call_id: "c", questions });
const yesOrNo = { question: "Go on?", options: ["Yes", "No"] };

test.each([
  [
    "approval_required",
    { tool_call_id: "c", name: "run_command", arguments: {}, justification: "Why", risk: "Critical" },
    { toolCallId: "c", name: "run_command", arguments: {}, justification: "Why", risk: "Critical" },
  ],
  [
    "approval_required",
    { tool_call_id: "c", name: "mcp__db__q", arguments: {}, risk: "High", server_trust: "ask_each" },
    { toolCallId: "c", name: "mcp__db__q", arguments: {}, serverTrust: "ask_each" },
  ],
  [
    "tool_output_delta",
    { tool_call_id: "c", stream: "STDERR", text: "x" },
    { toolCallId: "c", stream: "stdout", text: "x" },
  ],
  ["process_started", { process_id: "p", started_at: 0 }, { processId: "p", label: "", status: "running" }],
  ["run_error", { debug_stack: null }, { code: "ZUVO_UNKNOWN", message: "Run failed" }],
  [
    "run_error",
    { code: "ZUVO_PROVIDER_RATE_LIMIT", message: "m", engine_kind: "provider", status: 429, runId: "r" },
    { code: "ZUVO_PROVIDER_RATE_LIMIT", message: "m", engineKind: "provider", status: 429 },
  ],
  ["compact_end", { after_tokens: "12", tokens_freed: -3 }, { afterTokens: 12, tokensFreed: 0 }],
  [
    "cost_update",
    { tokens_prompt: 5, tokens_before: null, cost_usd_micros: "7" },
    { tokensPrompt: 5, tokensCompletion: 0, tokensCacheRead: 0, tokensCacheWrite: 0, costUsdMicros: 7 },
  ],
  ["tool_input_delta", { name: null, delta: "{" }, { toolCallId: "", delta: "{" }],
])("%s is flattened, with defaults and without empty fields", (type, payload, fields) => {
  expect(decodeRunEvent({ type, payload })).toStrictEqual({ kind: type, ...fields });
});

test.each([
  [
    { type: "tool_end", tool_call_id: "c", payload: { result: 1 } },
    { toolCallId: "c", result: 1 },
  ],
  [{ type: "text_delta", text: "hi", payload: { text: "" } }, { text: "hi" }],
  [
    { type: "tool_start", payload: { toolCallId: "c", name: "read", arguments: {} } },
    { toolCallId: "c", name: "read", arguments: {} },
  ],
  [
    { type: "compact_end", payload: { runId: "r", beforeTokens: 9, afterTokens: "4", tokensFreed: 5 } },
    { runId: "r", beforeTokens: 9, afterTokens: 4, tokensFreed: 5 },
  ],
  [
    { type: "process_started", payload: { processId: "p", started_at: 0, startedAt: 3 } },
    { processId: "p", label: "", status: "running", startedAt: 3 },
  ],
  [
    { type: "tool_input_delta", payload: { tool_call_id: "c", delta: "", argumentsDelta: '{"a' } },
    { toolCallId: "c", delta: '{"a' },
  ],
  [
    { type: "context_usage", payload: { run_id: "r", used: 5, windowEstimated: true, autocompactAt: 8 } },
    {
      runId: "r",
      snapshot: {
        used: 5,
        window: 0,
        windowEstimated: true,
        authoritative: false,
        autocompactAt: 8,
        categories: [],
      },
    },
  ],
])("a field is also read under its other name or from the line: %j", (line, fields) => {
  expect(decodeRunEvent(line)).toStrictEqual({ kind: line.type, ...fields });
});

test.each([
  null,
  { type: "constructor" },
  { type: "hook_result", payload: { hook_event: "Later", outcome: "ok" } },
  { type: "progress_note", payload: { text: "  " } },
  { type: "user_input_required", payload: asking(...Array(5).fill(yesOrNo)) },
  { type: "user_input_required", payload: asking({ question: "Go on?", options: ["Yes", "yes"] }) },
])("what cannot be read is another kind of event: %j", (line) => {
  expect(decodeRunEvent(line)).toEqual({ kind: "other" });
});

test("the run's id lies inside the payload and its number beside it", () => {
  expect(runEventOrigin({ type: "text_delta", seq: 7, payload: { run_id: "r" } })).toEqual({
    runId: "r",
    seq: 7,
  });
});

test("questions are read under their other names and cut to their limits", () => {
  const choices = ["a".repeat(61), { title: 2, recommended: "YES" }, ""];
  expect(normalizeAskUser({ questions: [{ prompt: " Which\n one? ", choices, multiple: 1 }] })).toEqual({
    ok: true,
    questions: [
      {
        header: "Q1",
        question: "Which one?",
        multiSelect: true,
        options: [{ label: `${"a".repeat(59)}…` }, { label: "2", recommended: true }],
      },
    ],
  });
});

test("a typed answer replaces a single choice but joins a multiple one", () => {
  const question = (multiSelect: boolean): AskUserQuestion => ({
    header: "H",
    question: "?",
    options: [],
    multiSelect,
  });
  const answer = (state: ReturnType<typeof askUser.start>) =>
    askUser.setOther(askUser.toggle(state, "A"), " mine ");
  const state = answer(askUser.next(answer(askUser.start([question(false), question(true)]))));
  expect(askUser.answers(state).answers).toEqual([
    { header: "H", selected: [], other: "mine" },
    { header: "H", selected: ["A"], other: "mine" },
  ]);
});
