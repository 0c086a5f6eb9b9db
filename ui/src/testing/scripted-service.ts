import { onTestFinished, vi } from "vitest";
import { parseJson } from "@/lib/base/json";

export interface ServiceRequest {
  method: string;
  path: string;
  query: URLSearchParams;
  headers: Headers;
  /** Parsed when it was JSON; form data as it was sent. */
  body: unknown;
  signal?: AbortSignal | null;
}

/** Returns a `Response`, or a value to send as JSON with status 200. To throw is to fail the network. */
type RouteHandler = (request: ServiceRequest) => unknown;

export function jsonResponse(body: unknown, status = 200, headers?: HeadersInit): Response {
  return Response.json(body, { status, headers });
}

function matches(route: string, { method, path }: ServiceRequest): boolean {
  const expected = route.split("/");
  const actual = `${method} ${path}`.split("/");
  return (
    expected.length === actual.length && expected.every((part, at) => part === "*" || part === actual[at])
  );
}

function rejectOnAbort(signal: ServiceRequest["signal"]): Promise<never> {
  return new Promise((_, reject) => signal?.addEventListener("abort", () => reject(signal.reason)));
}

/** Stands in for `fetch`. A route reads "GET /projects/*"; the latest one that matches wins, else 404. */
export class ScriptedService {
  readonly requests: ServiceRequest[] = [];
  private readonly routes: { route: string; handler: RouteHandler }[] = [];

  on(route: string, handler: RouteHandler): this {
    this.routes.unshift({ route, handler });
    return this;
  }

  answer(route: string, body: unknown, status = 200): this {
    return this.on(route, () => jsonResponse(body, status));
  }

  requestsTo(route: string): ServiceRequest[] {
    return this.requests.filter((request) => matches(route, request));
  }

  fetch = async (input: string | URL, { method = "GET", headers, body, signal }: RequestInit = {}) => {
    signal?.throwIfAborted();
    const url = new URL(input);
    const request: ServiceRequest = {
      method,
      path: url.pathname,
      query: url.searchParams,
      headers: new Headers(headers),
      body: typeof body === "string" ? (parseJson(body) ?? body) : body,
      signal,
    };
    this.requests.push(request);
    const handler = this.routes.find(({ route }) => matches(route, request))?.handler;
    if (!handler) return jsonResponse({ message: "Not found" }, 404);
    const answer = await Promise.race([handler(request), rejectOnAbort(signal)]);
    return answer instanceof Response ? answer : jsonResponse(answer ?? {});
  };
}

/** Sends every `fetch` to a scripted service until the test ends. Call it in a test or in `beforeEach`. */
export function installScriptedService(): ScriptedService {
  const service = new ScriptedService();
  vi.stubGlobal("fetch", service.fetch);
  onTestFinished(() => void vi.unstubAllGlobals());
  return service;
}
