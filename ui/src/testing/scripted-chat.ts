import { jsonResponse, type ScriptedService, type ServiceRequest } from "./scripted-service";

export const CHAT_STREAM = "POST /agent/v1/chat/stream";

/** Ends a scripted reply by leaving its stream open until the request is aborted. */
export const HANGS = Symbol("hangs");

export const toolCall = (name: string, args: object = {}) =>
  `\`\`\`tool_call\n${JSON.stringify({ name, arguments: args })}\n\`\`\``;

/** Texts are deltas; objects are sent as the events that they are. */
type Reply = string | (string | object | typeof HANGS)[];

function streamOf(reply: Reply, { signal }: ServiceRequest): Response {
  const pieces = [reply].flat();
  const body = new ReadableStream<Uint8Array>({
    start(stream) {
      for (const piece of pieces.filter((each) => each !== HANGS)) {
        const event = typeof piece === "string" ? { type: "delta", text: piece } : piece;
        stream.enqueue(new TextEncoder().encode(`data: ${JSON.stringify(event)}\n`));
      }
      if (pieces.includes(HANGS)) signal?.addEventListener("abort", () => stream.error(signal.reason));
      else stream.close();
    },
  });
  return new Response(body);
}

/** Answers the chat stream with one reply after the other. */
export function scriptReplies(service: ScriptedService, ...replies: Reply[]): void {
  service.on(CHAT_STREAM, (request) => {
    const reply = replies.shift();
    return reply === undefined
      ? jsonResponse({ message: "No reply is scripted" }, 500)
      : streamOf(reply, request);
  });
}

/** The messages of each stream request, each as "role: text" with "[image]" for a picture. */
export function sentMessages(service: ScriptedService): string[][] {
  type Sent = { messages: { role: string; content: { type: string; text?: string }[] }[] };
  return service
    .requestsTo(CHAT_STREAM)
    .map(({ body }) =>
      (body as Sent).messages.map(
        ({ role, content }) => `${role}: ${content.map((part) => part.text ?? `[${part.type}]`).join("")}`,
      ),
    );
}
