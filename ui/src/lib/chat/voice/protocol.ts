// What the two voice protocols have in common.
import type { JsonRecord } from "@/lib/base/json";

export interface VoiceTurn {
  user: string;
  assistant: string;
}

export interface ContextLine {
  role: "user" | "assistant";
  text: string;
}

/** How a protocol speaks to the call that it serves. */
export interface ProtocolHost {
  send(event: object): void;
  state(state: "listening" | "thinking" | "speaking"): void;
  partial(side: keyof VoiceTurn, text: string): void;
  turn(turn: VoiceTurn): void;
  usage(usage: JsonRecord): void;
  error(message: string): void;
}

export interface VoiceProtocol {
  /** The data channel has opened. */
  open?(): void;
  read(event: JsonRecord): void;
  type(text: string): void;
  /** Hands over what has not become a turn yet, and stops all timers and tasks. */
  close(): void;
}
