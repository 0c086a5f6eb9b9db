/** Sends the interface's own failures to the service. It never throws and never reports itself. */
import { apiBase } from "@/lib/platform/addresses";
import { authIpc, onCommandFailure } from "@/lib/platform/ipc";
import { asRecord, asText, isRecord, type JsonRecord } from "@/lib/base/json";
import { useSettings } from "@/lib/platform/settings/state";
import { machineSnapshot } from "./error-context";
import {
  classify,
  isExpectedUserError,
  type Priority,
  priorityOf,
  sourcePosition,
  upstreamOf,
} from "./error-report-format";
import { scrubbedJson } from "./scrub";

const MESSAGE_LIMIT = 5000;
const DUPLICATE_WINDOW_MS = 5000;

export interface ReportOptions {
  type?: string;
  subType?: string;
  location?: string;
  source?: "window" | "boundary" | "http" | "ipc" | "run" | "stream";
  priority?: Priority;
  correlationId?: string;
  extra?: JsonRecord;
}

interface FailedRequest {
  method: string;
  path: string;
  correlationId?: string;
  source?: ReportOptions["source"];
}

/** When each report was sent. Absent until the reporter is started. */
let recent: Map<string, number> | undefined;

function isDuplicate(sent: Map<string, number>, key: string): boolean {
  for (const [old, at] of sent) if (Date.now() - at >= DUPLICATE_WINDOW_MS) sent.delete(old);
  if (sent.has(key)) return true;
  sent.set(key, Date.now());
  return false;
}

/** A value without a prototype has no way to become text of its own. */
function textOf(value: unknown): string {
  try {
    return String(value);
  } catch {
    return Object.prototype.toString.call(value);
  }
}

function buildReport(thrown: unknown, options: ReportOptions) {
  const { source, extra, location: given = window.location.pathname } = options;
  const failure = classify(thrown, source);
  const subType = options.subType ?? failure.subType;
  if (isExpectedUserError({ ...failure, code: failure.code ?? subType })) return undefined;

  const error = asRecord(thrown);
  const position = sourcePosition(asText(error.stack), given);
  const throwSite = position && [position.file, position.line, position.column].filter(Boolean).join(":");
  const upstream = upstreamOf(error);
  return {
    platform: "agent",
    type: options.type ?? failure.type,
    subType,
    message: failure.message.slice(0, MESSAGE_LIMIT),
    location: throwSite && !given.includes(throwSite) ? `${given} · ${throwSite}` : given,
    priority: options.priority ?? priorityOf(failure, source),
    exception: {
      appCode: failure.code,
      error_message: error.errorMessage ?? error.error_message,
      user_message: error.userMessage ?? error.user_message,
      status: failure.status,
      name: error.name,
      stack: error.stack,
      source,
      rawBody: error.rawBody,
      value: thrown instanceof Error ? undefined : textOf(thrown),
      throwSite,
      sourceFile: position?.file,
      sourceLine: position?.line,
      sourceColumn: position?.column,
      upstream,
      provider: upstream?.provider ?? error.provider,
      model: error.model,
      ...extra,
    },
  };
}

async function send(report: object, context: object, withScreenshot: boolean): Promise<void> {
  const json = scrubbedJson({ ...report, context: { ...(await machineSnapshot()), ...context } });
  const tokens = await authIpc.getTokens().catch(() => undefined);
  const headers = new Headers(tokens && { Authorization: `Bearer ${tokens.access_token}` });
  const screenshot =
    withScreenshot &&
    (await import("./screenshot").then((module) => module.captureViewport()).catch(() => undefined));

  const form = new FormData();
  form.append("report", json);
  if (screenshot) form.append("screenshot", screenshot);
  else headers.set("Content-Type", "application/json");
  await fetch(`${apiBase()}/error-reports`, { method: "POST", headers, body: screenshot ? form : json });
}

/** Answers whether a report went out. */
function report(thrown: unknown, options: ReportOptions, request?: FailedRequest): boolean {
  if (!recent || !useSettings.getState().privacy.shareCrashReports) return false;
  const built = buildReport(thrown, options);
  if (!built) return false;
  const { type, subType, message, location, priority, exception } = built;
  const correlationId = request?.correlationId ?? options.correlationId;
  if (isDuplicate(recent, [type, subType, message, location, priority, correlationId].join("|")))
    return false;

  const context = {
    request: request && { method: request.method, path: request.path, statusCode: exception.status },
    extra: { ...options.extra, correlationId },
  };
  send(built, context, options.source === "boundary").catch(() => {});
  return true;
}

export function reportThrownError(error: unknown, options: ReportOptions = {}): void {
  report(error, options);
}

/** Skips an error that has been reported already. */
export function reportCaughtError(error: unknown, options: ReportOptions = {}): void {
  if (!asRecord(error).reported) report(error, options);
}

export function reportApiError(error: unknown, request: FailedRequest): void {
  if (asRecord(error).reported) return;
  const { method, path, source = "http" } = request;
  const sent = report(error, { source, location: `${method} ${path}`, extra: { method, path } }, request);
  if (sent && isRecord(error)) error.reported = true;
}

export interface RunErrorDetails {
  debugMessage?: string;
  debugStack?: string;
  upstreamBody?: string;
  sourceLocation?: string;
  /** Of the request that the vendor refused. */
  status?: number;
  /** The engine's own kind of the failure, such as "rate_limited". */
  engineKind?: string;
}

export function reportRunError(
  code: string | undefined,
  message: string | undefined,
  details: RunErrorDetails = {},
): void {
  const { debugMessage, debugStack, upstreamBody, sourceLocation, status, engineKind } = details;
  if (isExpectedUserError({ code, message, status })) return;
  const failure = new Error(debugMessage || message || "Run failed");
  const upstream = upstreamOf({ rawBody: upstreamBody, message: failure.message, status });
  const error = Object.assign(failure, { name: code || "RunError", stack: debugStack, upstream });
  const extra = { code, userMessage: message, upstream, sourceLocation, engineKind };
  reportCaughtError(error, {
    type: "RunError",
    subType: code,
    location: sourceLocation,
    source: "run",
    extra,
  });
}

function reportIpcError(command: string, error: Error): void {
  reportCaughtError(error, {
    type: "IpcError",
    subType: command,
    location: command,
    source: "ipc",
    extra: { command },
  });
}

function isBenignResizeObserverNotice(message: string): boolean {
  return /^ResizeObserver loop (completed with undelivered notifications|limit exceeded)/i.test(message);
}

function onWindowError(event: ErrorEvent): void {
  if (isBenignResizeObserverNotice(event.message)) return event.stopImmediatePropagation();
  const location = [event.filename, event.lineno, event.colno].filter(Boolean).join(":") || undefined;
  reportThrownError(event.error ?? event.message, {
    type: event.error?.name || "Error",
    location,
    source: "window",
  });
}

/**
 * The code editor cancels its own pending work, such as a hover or a completion, when the text or the editor
 * changes under it, and some of that work is a promise that nobody awaits: its "Canceled" is no failure.
 */
function isEditorCancellation(reason: unknown): boolean {
  return reason instanceof Error && reason.name === "Canceled" && reason.message === "Canceled";
}

function onUnhandledRejection(event: PromiseRejectionEvent): void {
  if (isEditorCancellation(event.reason)) {
    event.preventDefault();
    return event.stopImmediatePropagation();
  }
  reportThrownError(event.reason, { type: "UnhandledRejection", subType: "promise", source: "window" });
}

/** Starts reporting, and returns the function that stops it. */
export function initAgentErrorReporter(): () => void {
  recent = new Map();
  window.addEventListener("error", onWindowError);
  window.addEventListener("unhandledrejection", onUnhandledRejection);
  const stopHearingCommands = onCommandFailure(reportIpcError);
  return () => {
    recent = undefined;
    window.removeEventListener("error", onWindowError);
    window.removeEventListener("unhandledrejection", onUnhandledRejection);
    stopHearingCommands();
  };
}
