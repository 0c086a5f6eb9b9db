import { call } from "../call";
import { transport } from "../transport";

export interface OllamaRequest {
  baseUrl: string;
  path: string;
  method: string;
  body?: string | null;
}

export type OllamaStreamEvent =
  { kind: "chunk"; chunk: string } | { kind: "error"; message: string } | { kind: "done" };

export const ollama = {
  installStatus: (): Promise<{ installed: boolean }> => call("ollama_install_status"),
  http: (request: OllamaRequest & { timeoutMs: number }): Promise<{ status: number; body: string }> =>
    call("ollama_http", { request }),
  cancel: (requestId: string): Promise<void> => call("ollama_http_cancel", { requestId }),

  /** Answers the HTTP status. The body reaches `onEvent`, up to its "done" or "error" event. */
  async stream(
    request: OllamaRequest & { requestId: string },
    onEvent: (event: OllamaStreamEvent) => void,
  ): Promise<number> {
    const channel = transport.openChannel<OllamaStreamEvent>((event) => {
      if (event.kind !== "chunk") channel.close();
      onEvent(event);
    });
    try {
      return await call("ollama_http_stream", { ...request, onEvent: channel });
    } catch (error) {
      channel.close();
      throw error;
    }
  },
};
