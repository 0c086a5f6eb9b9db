// The live protocol: two running transcripts, and tasks that the speech model hands over.
import { asRecord, asText, isRecord, type JsonRecord } from "@/lib/base/json";
import { collapseSpaces, ellipsize } from "@/lib/base/wording";
import type { ProtocolHost, VoiceProtocol, VoiceTurn } from "./protocol";

export type Delegate = (task: string, signal: AbortSignal) => Promise<string>;

const SETTLE_MS = 1600;
const MAX_TASK_LENGTH = 4000;
const MAX_ANSWER_LENGTH = 1500;

export class LiveProtocol implements VoiceProtocol {
  private sinceLastTurn: VoiceTurn = { user: "", assistant: "" };
  private transcript = "";
  /** How much of the transcript came before the last settle; a task is what follows it. */
  private settledUpTo = 0;
  private delegationId?: string;
  private tasksStarted = 0;
  private runningTask?: AbortController;
  private timer?: ReturnType<typeof setTimeout>;

  constructor(
    private readonly host: ProtocolHost,
    private readonly delegate: Delegate = async () => "I can't do that from this call.",
  ) {}

  read(event: JsonRecord): void {
    const delta = asText(event.delta) ?? "";
    switch (event.type) {
      case "session.input_transcript.delta":
        this.transcript += delta;
        this.extend("user", delta);
        return this.host.state("listening");
      case "session.output_transcript.delta":
        this.extend("assistant", delta);
        return this.host.state("speaking");
      case "session.delegation.created":
        this.delegationId = asText(asRecord(event.delegation).id ?? event.id);
        // The model may fall silent here, and the task must not wait for further speech.
        this.settleSoon();
        return this.host.state("thinking");
      case "session.usage.updated":
        return isRecord(event.usage) ? this.host.usage(event.usage) : undefined;
    }
  }

  type(text: string): void {
    this.transcript += ` ${text}`;
    this.extend("user", ` ${text}`);
    void this.runTask("typed", null);
  }

  close(): void {
    clearTimeout(this.timer);
    this.runningTask?.abort();
    this.endTurn();
  }

  private extend(side: keyof VoiceTurn, delta: string): void {
    this.sinceLastTurn[side] += delta;
    this.host.partial(side, this.sinceLastTurn[side].trim());
    this.settleSoon();
  }

  private settleSoon(): void {
    clearTimeout(this.timer);
    this.timer = setTimeout(() => {
      this.endTurn();
      const delegationId = this.delegationId;
      this.delegationId = undefined;
      // A later task takes only what is said after this pause.
      if (delegationId) void this.runTask("dlg", delegationId);
      else this.settledUpTo = this.transcript.length;
    }, SETTLE_MS);
  }

  private endTurn(): void {
    const turn = { user: this.sinceLastTurn.user.trim(), assistant: this.sinceLastTurn.assistant.trim() };
    this.sinceLastTurn = { user: "", assistant: "" };
    if (turn.user || turn.assistant) this.host.turn(turn);
  }

  private async runTask(origin: "dlg" | "typed", delegationId: string | null): Promise<void> {
    this.runningTask?.abort();
    const { signal } = (this.runningTask = new AbortController());
    const eventId = `${origin}_${++this.tasksStarted}`;
    const task = (this.transcript.slice(this.settledUpTo).trim() || this.transcript.trim()).slice(
      -MAX_TASK_LENGTH,
    );
    this.settledUpTo = this.transcript.length;
    const answer = task
      ? await this.delegate(task, signal).catch(() => "That didn't work. Please try again.")
      : "I didn't catch that. Please say it again.";
    if (signal.aborted) return;
    const content = ellipsize(collapseSpaces(answer), MAX_ANSWER_LENGTH) || "Done.";
    this.host.send({
      type: "session.commentary.append",
      event_id: eventId,
      delegation_id: delegationId,
      content,
    });
  }
}
