import { authIpc } from "@/lib/platform/ipc";
import { asRecord, asText } from "@/lib/base/json";
import { apiBase } from "../addresses";

export interface ConversationEvent {
  type?: string;
  conversationId: string;
  title?: string;
}

async function connect(handler: (event: ConversationEvent) => void) {
  const { io } = await import("socket.io-client");
  const socket = io(`${apiBase()}/conversations`, {
    transports: ["websocket"],
    reconnectionDelay: 1000,
    reconnectionDelayMax: 10_000,
    // Asked at every attempt, so a reconnection never presents a token that has expired meanwhile.
    auth: (present) =>
      void authIpc.getTokens().then(
        ({ access_token }) => present({ token: access_token }),
        () => present({}),
      ),
  });
  return socket.on("conversation-event", (message: unknown) => {
    const event = asRecord(message);
    const conversationId = asText(event.conversationId) ?? asText(event.id) ?? "";
    handler({ type: asText(event.type), conversationId, title: asText(event.title) });
  });
}

/** Hears of chats changed elsewhere. A service without the socket is simply never heard from. */
export function subscribeToConversations(handler: (event: ConversationEvent) => void): () => void {
  const connecting = connect(handler).catch(() => undefined);
  return () => void connecting.then((socket) => socket?.disconnect());
}
