import { beforeEach, expect, onTestFinished, test } from "vitest";
import { reportToolFailure } from "@/lib/chat/agent/turn-tools";
import { ApiError, serviceJson } from "@/lib/platform/cloud";
import { ipcClient } from "@/lib/platform/ipc";
import { settingsStore } from "@/lib/settings";
import { installFakeBridge, installScriptedService, type ScriptedService } from "@/testing";
import { initAgentErrorReporter, ollamaErrors, reportCaughtError, reportRunError } from ".";
import { classify, sourcePosition } from "./error-report-format";

let service: ScriptedService;

beforeEach(() => {
  installFakeBridge();
  service = installScriptedService();
  return initAgentErrorReporter();
});

/** Reports go out in order, so all have gone once a last one has. */
async function reports(): Promise<unknown[]> {
  const bodies = () => service.requestsTo("POST /error-reports").map(({ body }) => body);
  reportCaughtError("last");
  await expect.poll(() => bodies().at(-1)).toMatchObject({ message: "last" });
  return bodies().slice(0, -1);
}

test("the user's own situation is not reported, nor anything once they have said no", async () => {
  reportCaughtError(new ApiError(401, {}));
  reportCaughtError(new ApiError(429, { code: 601 }));
  reportCaughtError(ollamaErrors.unreachable("here"));
  reportRunError("ZUVO_RUN_CANCELLED", "Stopped");
  settingsStore.updatePrivacy({ shareCrashReports: false });
  reportCaughtError(new Error("private"));
  settingsStore.updatePrivacy({ shareCrashReports: true });
  expect(await reports()).toEqual([]);
});

test("a failure is reported once, however often it happens or is passed on", async () => {
  service.answer("GET /projects", { code: 804, error_message: "No database" }, 500);
  const failure = await serviceJson("/projects").catch((error: unknown) => error);
  reportCaughtError(failure);
  reportToolFailure(failure, "web_search", "chat-agent/tool/web_search");
  await Promise.allSettled([ipcClient.git.pull(), ipcClient.git.pull()]);
  expect(await reports()).toMatchObject([
    {
      type: "BACKEND_DATABASE",
      priority: "critical",
      context: { request: { path: "/projects", statusCode: 500 } },
    },
    { type: "IpcError", subType: "git_pull", priority: "high" },
  ]);
});

test("no text of a report carries a token or a key", async () => {
  const leak = "Bearer s3cret.token with sk-s3cret and AIzas3cret";
  reportCaughtError(new ApiError(500, { error: { message: leak } }));
  reportRunError("ZUVO_PROVIDER_ERROR", leak, {
    debugStack: leak,
    upstreamBody: JSON.stringify({ error: { message: leak } }),
  });
  const sent = JSON.stringify(await reports());
  expect(sent).toContain("Bearer [redacted] with [redacted-key] and [redacted-key]");
  expect(sent).not.toContain("s3cret");
});

test("a value with no prototype is reported as what it is, and a run's provider from its upstream body", async () => {
  reportCaughtError(Object.create(null));
  reportRunError("ZUVO_PROVIDER_ERROR", "The model failed", {
    upstreamBody: JSON.stringify({ type: "error", message: "Overloaded" }),
    status: 529,
  });
  // A refused sign-in is the person's to mend, not a fault to report.
  reportRunError("ZUVO_PROVIDER_ERROR", "HTTP 401: bad key", { status: 401, engineKind: "provider" });
  expect(await reports()).toMatchObject([
    { type: "UnknownError", exception: { value: "[object Object]" } },
    {
      type: "RunError",
      exception: { provider: "anthropic", upstream: { message: "Overloaded", status: 529 } },
    },
  ]);
});

test("a report carries the memory and network figures the web view offers", async () => {
  const offered = [
    [navigator, "deviceMemory", 8],
    [navigator, "connection", { effectiveType: "4g" }],
    [
      performance,
      "memory",
      { usedJSHeapSize: 3_145_728, totalJSHeapSize: 5_000_000, jsHeapSizeLimit: 1 << 30 },
    ],
  ] as const;
  for (const [owner, name, value] of offered) {
    Object.defineProperty(owner, name, { value, configurable: true });
    onTestFinished(() => void Reflect.deleteProperty(owner, name));
  }
  reportCaughtError(new Error("full"));
  expect(await reports()).toMatchObject([
    {
      context: {
        resources: {
          deviceMemoryGb: 8,
          connectionType: "4g",
          jsHeapUsedMb: 3,
          jsHeapTotalMb: 4.77,
          jsHeapLimitMb: 1024,
        },
      },
    },
  ]);
});

test("the editor's cancellation of its own work is no failure; any other unhandled rejection is one", async () => {
  const heard: unknown[] = [];
  const hear = ({ reason }: PromiseRejectionEvent) => heard.push(reason);
  window.addEventListener("unhandledrejection", hear);
  onTestFinished(() => window.removeEventListener("unhandledrejection", hear));
  const reject = (reason: Error) =>
    window.dispatchEvent(Object.assign(new Event("unhandledrejection", { cancelable: true }), { reason }));
  const cancelled = Object.assign(new Error("Canceled"), { name: "Canceled" });

  expect(reject(cancelled)).toBe(false);
  reject(new Error("Canceled"));
  expect(heard).toEqual([new Error("Canceled")]);
  expect(await reports()).toMatchObject([{ type: "UnhandledRejection", message: "Canceled" }]);
});

test("a chunk that WebKit could not load is critical", async () => {
  reportCaughtError(new TypeError("Importing a module script failed."));
  expect(await reports()).toMatchObject([{ type: "ChunkLoadError", priority: "critical" }]);
});

test.each([
  "send@zuvo://app/assets/error-reporter-a1.js:1:2\n@zuvo://app/node_modules/x.js:3:4\ndraw@zuvo://app/assets/view.js:5:6",
  "Error: at a.js:9:9\n    at send (http://host/src/lib/ipc/call.ts:1:2)\n    at draw (http://host/assets/view.js:5:6)",
])("the place of a failure is the first frame of our own code", (stack) => {
  expect(sourcePosition(stack, "/")).toEqual({ file: "/assets/view.js", line: 5, column: 6 });
});

test.each([
  [
    new ApiError(500, { code: 804, error_message: "No database" }),
    { type: "BACKEND_DATABASE", subType: "804", message: "No database" },
  ],
  [new ApiError(404, { message: "Gone" }), { type: "ApiError", subType: "404", message: "Gone" }],
  [
    Object.assign(new Error("429"), { rawBody: { code: 705, error_message: "Slow down" } }),
    { type: "API_RATE_LIMIT", message: "Slow down" },
  ],
  [
    Object.assign(new Error(""), { name: "QuotaError", code: 999 }),
    { type: "UNCLASSIFIED", subType: "999", message: "QuotaError" },
  ],
  [new Error("Loading chunk 12 failed."), { type: "ChunkLoadError", subType: "chunk" }],
  [new RangeError(""), { type: "RangeError", subType: "window", message: "Unknown error" }],
  [
    { code: 603, error_message: "Sign in first" },
    { type: "USER_UNAUTHORIZED", message: "Sign in first" },
  ],
  [{ code: 801 }, { type: "UnknownError", message: "Unknown error" }],
  ["out of paper", { type: "UnknownError", message: "out of paper" }],
  [42, { type: "UnknownError", message: "Unknown error" }],
])("a failure is classified by the first rule that fits it: %o", (thrown, expected) => {
  expect(classify(thrown, "window")).toMatchObject(expected);
});
