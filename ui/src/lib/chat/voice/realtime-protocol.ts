// The realtime protocol. The two sides of an exchange are transcribed apart and arrive in any order.
import { asRecord, asText, isRecord, type JsonRecord, trimmedText } from "@/lib/base/json";
import type { ContextLine, ProtocolHost, VoiceProtocol } from "./protocol";

const REPLY_WAIT_MS = 1500;
const CONTEXT_LIMITS = { items: 60, characters: 24_000, perItem: 6000 };

function messageItem({ role, text }: ContextLine) {
  const content = [{ type: role === "user" ? "input_text" : "output_text", text }];
  return { type: "conversation.item.create", item: { type: "message", role, content } };
}

function newestThatFit(context: ContextLine[]): ContextLine[] {
  const kept: ContextLine[] = [];
  let characters = 0;
  for (const { role, text: whole } of context.toReversed()) {
    const text = whole.trim().slice(0, CONTEXT_LIMITS.perItem);
    characters += text.length;
    if (kept.length === CONTEXT_LIMITS.items || characters > CONTEXT_LIMITS.characters) break;
    if (text) kept.unshift({ role, text });
  }
  return kept;
}

export class RealtimeProtocol implements VoiceProtocol {
  private readonly transcripts = new Map<unknown, string>();
  private readonly userTexts: string[] = [];
  private readonly waitingReplies: string[] = [];
  private timer?: ReturnType<typeof setTimeout>;

  constructor(
    private readonly host: ProtocolHost,
    private readonly context: ContextLine[],
  ) {}

  open(): void {
    for (const line of newestThatFit(this.context)) this.host.send(messageItem(line));
  }

  read(event: JsonRecord): void {
    this.apply(event);
    clearTimeout(this.timer);
    this.timer = setTimeout(() => this.close(), REPLY_WAIT_MS);
  }

  type(text: string): void {
    this.hear(text);
    this.host.send(messageItem({ role: "user", text }));
    this.host.send({ type: "response.create" });
  }

  close(): void {
    clearTimeout(this.timer);
    for (const assistant of this.waitingReplies.splice(0)) this.host.turn({ user: "", assistant });
  }

  private apply(event: JsonRecord): void {
    const { host } = this;
    switch (event.type) {
      case "input_audio_buffer.speech_started":
      case "output_audio_buffer.stopped":
        return host.state("listening");
      case "input_audio_buffer.speech_stopped":
      case "response.created":
        return host.state("thinking");
      case "response.output_audio.delta":
      case "output_audio_buffer.started":
        return host.state("speaking");
      case "response.output_audio_transcript.delta":
        host.state("speaking");
        return host.partial("assistant", this.extend(event.response_id, event.delta));
      case "conversation.item.input_audio_transcription.delta": {
        const heard = this.extend(event.item_id, event.delta).trim();
        return heard ? host.partial("user", heard) : undefined;
      }
      case "conversation.item.input_audio_transcription.completed":
        this.transcripts.delete(event.item_id);
        this.hear(trimmedText(event.transcript));
        return this.commit();
      case "response.output_audio_transcript.done": {
        const reply = trimmedText(event.transcript) ?? this.transcripts.get(event.response_id)?.trim();
        this.transcripts.delete(event.response_id);
        if (reply) this.waitingReplies.push(reply);
        return this.userTexts.length > 0 ? this.commit() : undefined;
      }
      case "response.done": {
        const usage = asRecord(event.response).usage ?? event.usage;
        if (isRecord(usage)) host.usage(usage);
        return host.state("listening");
      }
      case "error":
        return host.error(trimmedText(asRecord(event.error).message) ?? "The voice connection failed.");
    }
  }

  private extend(id: unknown, delta: unknown): string {
    const text = (this.transcripts.get(id) ?? "") + (asText(delta) ?? "");
    this.transcripts.set(id, text);
    return text;
  }

  private hear(text: string | undefined): void {
    if (!text) return;
    this.userTexts.push(text);
    this.host.partial("user", text);
  }

  private commit(): void {
    const assistant = this.waitingReplies.shift();
    if (assistant) this.host.turn({ user: this.userTexts.splice(0).join(" "), assistant });
  }
}
