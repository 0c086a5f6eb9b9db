// The page opens no connection to Ollama itself: requests go through the back end's loopback proxy.
import { isLocalAddress } from "@/lib/platform/errors";
import { ipcClient, isDesktop, type OllamaRequest } from "@/lib/platform/ipc";
import { asRecord, parseJson } from "@/lib/base/json";

function isStreaming({ method, path, body }: OllamaRequest): boolean {
  if (method !== "POST") return false;
  if (path.includes("/v1/chat/completions")) return asRecord(parseJson(body ?? "")).stream !== false;
  return /\/api\/(chat|pull)/.test(path);
}

function timeoutOf({ method, path }: OllamaRequest): number {
  if (/\/api\/(tags|version)/.test(path)) return 5000;
  const generates = method === "POST" && path.includes("/api/generate");
  return generates || /\/v1\/(images\/generations|(chat\/)?completions)/.test(path) ? 600_000 : 30_000;
}

async function streamed(request: OllamaRequest, signal?: AbortSignal | null): Promise<Response> {
  signal?.throwIfAborted();
  const requestId = crypto.randomUUID();
  const encoder = new TextEncoder();
  const ended = new AbortController();
  let feed: ReadableStreamDefaultController<Uint8Array>;

  const cancel = () => {
    if (ended.signal.aborted) return;
    ended.abort();
    ipcClient.ollama.cancel(requestId).catch(() => {});
  };
  const body = new ReadableStream<Uint8Array>({ start: (controller) => void (feed = controller), cancel });

  const status = await new Promise<number>((resolve, reject) => {
    const onAbort = () => {
      const error = new DOMException("The request was aborted.", "AbortError");
      cancel();
      feed.error(error);
      // A model that is still loading has not answered yet, and Stop must not wait for it.
      reject(error);
    };
    signal?.addEventListener("abort", onAbort, { signal: ended.signal });
    ipcClient.ollama
      .stream({ ...request, requestId }, (event) => {
        if (ended.signal.aborted) return;
        if (event.kind === "chunk") return feed.enqueue(encoder.encode(event.chunk));
        ended.abort();
        if (event.kind === "done") feed.close();
        else feed.error(new Error(event.message || "Ollama stream failed"));
      })
      .then(resolve, (error: unknown) => {
        ended.abort();
        reject(error);
      });
  });
  return new Response(body, { status });
}

export async function ollamaFetch(address: string, options: RequestInit = {}): Promise<Response> {
  if (!isDesktop() || !isLocalAddress(address)) return fetch(address, options);
  const { origin, pathname, search } = new URL(address);
  const request: OllamaRequest = {
    baseUrl: origin,
    path: pathname + search,
    method: (options.method ?? "GET").toUpperCase(),
    body: options.body ? await new Response(options.body).text() : null,
  };
  if (isStreaming(request)) return streamed(request, options.signal);
  const { status, body } = await ipcClient.ollama.http({ ...request, timeoutMs: timeoutOf(request) });
  return new Response(body || null, { status });
}
