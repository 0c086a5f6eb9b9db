import { once } from "node:events";
import { createServer, type IncomingMessage, type ServerResponse } from "node:http";
import type { AddressInfo } from "node:net";
import { text } from "node:stream/consumers";
import type { App } from "./app.ts";

export type Handler = (request: IncomingMessage, body: string, response: ServerResponse) => unknown;

/** A loopback server for the length of the journey. Gives its origin. */
export async function serve(app: App, handle: Handler): Promise<string> {
  const server = createServer(async (request, response) =>
    handle(request, await text(request).catch(() => ""), response),
  );
  await once(server.listen(0, "127.0.0.1"), "listening");
  app.onEnd(() => server.close().closeAllConnections());
  return `http://127.0.0.1:${(server.address() as AddressInfo).port}`;
}
