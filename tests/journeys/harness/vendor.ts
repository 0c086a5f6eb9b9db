import type { ServerResponse } from "node:http";
import { setTimeout as sleep } from "node:timers/promises";
import type { App } from "./app.ts";
import { eventually } from "./eventually.ts";
import { serve } from "./serve.ts";

export const MODEL = "gpt-4o";

export interface Reply {
  text?: string;
  call?: { name: string; arguments: object };
  /** The reply stays open after its content until this is settled. */
  until?: Promise<unknown>;
  /** Without it, all the words come at once. */
  wordsPerSecond?: number;
  promptTokens?: number;
}

export const say = (text: string): Reply => ({ text });
export const call = (name: string, args: object): Reply => ({ call: { name, arguments: args } });

export const lastMessage = (request: string) => JSON.stringify(JSON.parse(request).messages.at(-1));

async function stream(response: ServerResponse, reply: Reply, id: string): Promise<void> {
  const { text, call, until, wordsPerSecond = Infinity, promptTokens = 2400 } = reply;
  const send = (chunk: object) =>
    response.write(`data: ${JSON.stringify({ id, model: MODEL, ...chunk })}\n\n`);
  const delta = (delta: object) => send({ choices: [{ index: 0, delta }] });
  response.setHeader("Content-Type", "text/event-stream");
  const began = Date.now();
  for (const [index, content] of (text?.split(/(?<= )/) ?? []).entries()) {
    const early = began + (index / wordsPerSecond) * 1000 - Date.now();
    if (early > 0) await sleep(early);
    delta({ content });
  }
  if (call) {
    const target = { name: call.name, arguments: JSON.stringify(call.arguments) };
    delta({ tool_calls: [{ index: 0, id, type: "function", function: target }] });
  }
  await until;
  send({
    choices: [{ index: 0, delta: {}, finish_reason: call ? "tool_calls" : "stop" }],
    usage: { prompt_tokens: promptTokens, completion_tokens: 40 },
  });
  response.end("data: [DONE]\n\n");
}

/** An OpenAI-compatible vendor that answers from a script, and that the application has a key for. */
export class Vendor {
  /** The bodies of the calls to MODEL so far. */
  readonly requests: string[] = [];
  private readonly script: Reply[] = [];
  private readonly standing: [RegExp, Reply | ((request: string) => Reply)][] = [];

  static async start(app: App): Promise<Vendor> {
    const vendor = new Vendor();
    app.env.OPENAI_API_KEY = "a-key-for-journeys";
    app.env.ZUVO_GATEWAY_OPENAI_URL = await serve(app, (request, body, response) =>
      request.method === "GET"
        ? response.end(JSON.stringify({ data: [{ id: MODEL, created: 2 }, { id: `${MODEL}-mini` }] }))
        : stream(response, vendor.next(body), `call_${vendor.requests.length}`),
    );
    return vendor;
  }

  will(...replies: Reply[]): void {
    this.script.push(...replies);
  }

  /**
   * For calls whose order is open: answers, apart from the script, when the last message matches. A function
   * makes the reply from the request's body.
   */
  when(pattern: RegExp, reply: Reply | ((request: string) => Reply)): void {
    this.standing.push([pattern, reply]);
  }

  request(index: number): Promise<string> {
    return eventually(`model call ${index}`, () => this.requests[index]);
  }

  /** Suggestions and completions go to the small model whenever they like, so they use up no script. */
  private next(body: string): Reply {
    if (JSON.parse(body).model !== MODEL) return say("NONE");
    this.requests.push(body);
    const [, standing] = this.standing.find(([pattern]) => pattern.test(lastMessage(body))) ?? [];
    if (standing) return typeof standing === "function" ? standing(body) : standing;
    return this.script.shift() ?? say("The script has run out.");
  }
}
