// The heartbeat of a reply that is being written, by which other windows and devices can follow it.
import { serviceFetch, servicePath } from "@/lib/platform/cloud";
import { asRecord, asText, isRecord, type JsonRecord } from "@/lib/base/json";

const BEAT_MS = 2500;
const MAX_LIVE_TEXT = 20_000;

const livePath = (chatId: string) => servicePath`/chat-turns/live/${chatId}`;

/** Nothing when the call failed in any way. */
async function quietly(path: string, options?: RequestInit): Promise<JsonRecord | undefined> {
  try {
    const response = await serviceFetch(path, options);
    return response.ok ? asRecord(await response.json()) : undefined;
  } catch {
    return undefined;
  }
}

export async function readLiveText(chatId: string): Promise<string | undefined> {
  const live = (await quietly(livePath(chatId)))?.live;
  return isRecord(live) ? (asText(live.text) ?? "") : undefined;
}

export function askWriterToStop(chatId: string): void {
  void quietly(`${livePath(chatId)}/stop`, { method: "POST" });
}

export class LiveTurnWriter {
  text = "";
  private readonly writerId = crypto.randomUUID();
  private readonly timer = setInterval(() => this.beat(), BEAT_MS);
  private sentText?: string;
  private beating?: Promise<void>;

  constructor(
    private readonly chatId: string,
    private readonly onStop: () => void,
  ) {
    this.beat();
  }

  async end(): Promise<void> {
    clearInterval(this.timer);
    // A beat that arrived after the removal would bring the live turn back.
    await this.beating;
    await quietly(`${livePath(this.chatId)}?writerId=${this.writerId}`, {
      method: "DELETE",
      keepalive: true,
    });
  }

  private beat(): void {
    this.beating ??= this.send().finally(() => (this.beating = undefined));
  }

  private async send(): Promise<void> {
    const text = this.text.slice(0, MAX_LIVE_TEXT);
    const body = JSON.stringify({ writerId: this.writerId, ...(text !== this.sentText && { text }) });
    const answer = await quietly(livePath(this.chatId), { method: "PUT", body });
    if (answer) this.sentText = text;
    if (answer?.stop === true) this.onStop();
  }
}
