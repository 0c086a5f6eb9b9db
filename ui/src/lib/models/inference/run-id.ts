// The header that ties the service calls of one turn together.

const RUN_ID_HEADER = "X-Zuvo-Run-Id";

export function runIdHeaders(turnId: string | undefined): Record<string, string> | undefined {
  return turnId ? { [RUN_ID_HEADER]: turnId } : undefined;
}

export function withRunId<Options extends { headers?: HeadersInit }>(
  turnId: string | undefined,
  options: Options,
): Options {
  return {
    ...options,
    headers: { ...Object.fromEntries(new Headers(options.headers)), ...runIdHeaders(turnId) },
  };
}
