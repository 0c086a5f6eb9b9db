import type { RunEventLine } from "@/lib/platform/ipc";
import { sessionStore } from "@/lib/session";

/** Writes the numbered event lines of one run, and hands each to `deliver`. */
export class ScriptedRun {
  readonly lines: RunEventLine[] = [];

  constructor(
    readonly id: string,
    public deliver: (line: RunEventLine) => void = sessionStore.ingestEvent,
  ) {}

  emit(type: string, payload: object = {}): this {
    const line = { type, seq: this.lines.length + 1, payload: { run_id: this.id, ...payload } };
    this.lines.push(line);
    this.deliver(line);
    return this;
  }

  say = (text: string) => this.emit("text_delta", { text });
  start = (callId: string, name: string, input: object = {}) =>
    this.emit("tool_start", { tool_call_id: callId, name, arguments: input });
  /** `card` holds what the back end adds to the call: its justification, risk and server trust. */
  ask = (callId: string, name: string, input: object = {}, card: object = {}) =>
    this.emit("approval_required", { tool_call_id: callId, name, arguments: input, ...card });
  end = (callId: string, result: object) => this.emit("tool_end", { tool_call_id: callId, result });
  complete = () => this.emit("run_complete");
}

/** Records a message and its run in the store, as sending does. */
export function recordRun(conversationId: string, text = "Do it"): ScriptedRun {
  const runId = crypto.randomUUID();
  sessionStore.appendUserTurn({ conversationId, who: "You", avatar: "U", text });
  sessionStore.startRun({ runId, conversationId, prompt: text, mode: "Auto", workspaceRoot: "/project" });
  return new ScriptedRun(runId);
}
