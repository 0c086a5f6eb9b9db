import { onTestFinished, vi } from "vitest";
import type { Bridge, BridgeChannel } from "@/lib/platform/ipc/bridge";
import type { JsonRecord } from "@/lib/base/json";

const SERVICE_URL = "http://127.0.0.1:3001";
const TEST_TOKENS = { access_token: "access", refresh_token: "refresh" };

/** Returns the command's answer, or throws its error as the back end would write it. */
type CommandHandler = (args: JsonRecord) => unknown;

/** A back end that holds a signed-in session and a settings record, and answers whatever else is scripted. */
export class FakeBridge implements Bridge {
  serviceUrl = SERVICE_URL;
  afterCrash = Promise.resolve(false);
  tokens: unknown = TEST_TOKENS;
  settings: unknown = { theme: "light", accent: "ember", density: "default" };
  readonly calls: { command: string; args: JsonRecord }[] = [];
  /** For each channel, the sum of what the page has acknowledged of its frames. */
  readonly acknowledged = new Map<number, number>();

  private readonly handlers = new Map<string, CommandHandler>();
  private readonly listeners = new Set<{ event: string; handler: (payload: unknown) => void }>();
  private readonly channels = new Map<number, (frame: unknown) => void>();
  private lastChannel = 0;

  constructor() {
    this.answer("app_get_platform", "linux");
    this.on("settings_get", () => this.settings);
    this.on("settings_set", ({ settings }) => void (this.settings = settings));
    this.on("agent_auth_set_tokens", ({ tokens }) => void (this.tokens = tokens));
    this.on("agent_auth_clear_tokens", () => void (this.tokens = undefined));
    this.on("agent_auth_get_tokens", () => {
      if (!this.tokens) throw { type: "NotAuthorized", message: "No token found" };
      return this.tokens;
    });
  }

  on(command: string, handler: CommandHandler): this {
    this.handlers.set(command, handler);
    return this;
  }

  answer(command: string, answer: unknown = null): this {
    return this.on(command, () => answer);
  }

  /** `code`, when given, is the reason that the back end writes beside the message. */
  fail(command: string, message: unknown, type = "Internal", code?: string): this {
    return this.on(command, () => Promise.reject(code ? { type, message, code } : { type, message }));
  }

  /** The arguments of each call of `command`, oldest first. */
  callsOf(command: string): JsonRecord[] {
    return this.calls.filter((call) => call.command === command).map((call) => call.args);
  }

  emit(event: string, payload: unknown): void {
    for (const listener of [...this.listeners]) if (listener.event === event) listener.handler(payload);
  }

  /** `channel` is the argument that a streaming command was given. */
  send(channel: unknown, frame: unknown): void {
    this.channels.get((channel as BridgeChannel).channel)?.(frame);
  }

  async invoke(command: string, given: object = {}): Promise<unknown> {
    const args = JSON.parse(JSON.stringify(given)) as JsonRecord;
    this.calls.push({ command, args });
    const handler = this.handlers.get(command);
    if (!handler) throw `Command ${command} not found`;
    return (await handler(args)) ?? null;
  }

  listen(event: string, handler: (payload: unknown) => void): () => void {
    const listener = { event, handler };
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }

  openChannel(onFrame: (frame: unknown) => void): BridgeChannel {
    const channel = ++this.lastChannel;
    this.channels.set(channel, onFrame);
    return {
      channel,
      close: () => this.channels.delete(channel),
      acknowledge: (count) =>
        void this.acknowledged.set(channel, (this.acknowledged.get(channel) ?? 0) + count),
    };
  }

  assetUrl(path: string): string {
    return `asset://localhost/${encodeURIComponent(path)}`;
  }

  mediaUrl(path: string): string {
    return `http://127.0.0.1:1/media/${encodeURIComponent(path)}`;
  }
}

/** Puts a fake bridge into the page until the test ends. Call it in a test or in `beforeEach`. */
export function installFakeBridge(): FakeBridge {
  const bridge = new FakeBridge();
  vi.stubGlobal("__ZUVO__", bridge);
  onTestFinished(() => void vi.unstubAllGlobals());
  return bridge;
}
