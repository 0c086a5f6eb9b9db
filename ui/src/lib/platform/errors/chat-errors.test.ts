import { expect, onTestFinished, test, vi } from "vitest";
import { ApiError } from "@/lib/platform/cloud";
import { IpcError } from "@/lib/platform/ipc";
import { settingsStore } from "@/lib/settings";
import {
  chatErrorText,
  classifyPullFailure,
  describeThrown,
  ERROR_TEXTS,
  failureText,
  isValidModelName,
  normaliseErrorText,
  ollamaErrors,
  providerContent,
  signInErrorText,
} from ".";

const QUOTA = '{"error":{"type":"insufficient_quota","message":"You exceeded your quota"}}';

test.each([
  [new Error(QUOTA), ERROR_TEXTS.generic],
  ["Provider error: HTTP 503 upstream", ERROR_TEXTS.unavailable],
  ["HTTP 500: <html><title>Oops</title>", ERROR_TEXTS.generic],
  [new TypeError("Load failed"), ERROR_TEXTS.offline],
  ["The upload failed.", "The upload failed."],
  [
    new ApiError(403, { code: 603, user_message: "Claude is not on your plan." }),
    "Claude is not on your plan.",
  ],
  ['Gateway error 429: {"code":605,"user_message":"Slow down."}', "Slow down."],
  ["http://127.0.0.1:11434/api/chat: connection refused", ERROR_TEXTS.localStopped],
  ["413 Payload Too Large", ERROR_TEXTS.attachmentTooLarge],
  ["Couldn't read claude.md", "Couldn't read claude.md"],
  // The coding engine's own name is no vendor's error.
  [
    "Claude Agent isn't installed yet. Set it up from Settings, or switch the coding engine to Tarq.",
    "Claude Agent isn't installed yet. Set it up from Settings, or switch the coding engine to Tarq.",
  ],
  [
    "Claude Agent stopped unexpectedly. (--dangerously-skip-permissions cannot be used with root/sudo privileges for security reasons)",
    "Claude Agent stopped unexpectedly. (--dangerously-skip-permissions cannot be used with root/sudo privileges for security reasons)",
  ],
  [
    'Claude Agent stopped unexpectedly. ({"type":"error","error":{"type":"overloaded_error"}})',
    ERROR_TEXTS.generic,
  ],
  ["claude-3-opus-20240229 is no longer available", ERROR_TEXTS.generic],
  ["Provider error: Claude refused the request", ERROR_TEXTS.generic],
])("%s reads plainly", (error, text) => {
  expect(chatErrorText(error)).toBe(text);
});

test("with a local model, raw and vendor texts become advice", () => {
  settingsStore.setInferenceBackend("ollama");
  onTestFinished(() => settingsStore.setInferenceBackend("agent"));
  expect([QUOTA, "unexpected EOF", "request timed out"].map(chatErrorText)).toEqual([
    ERROR_TEXTS.localGeneric,
    ERROR_TEXTS.localGeneric,
    ERROR_TEXTS.localTimeout,
  ]);
});

test("with a local model, a failed stream reads as the local model's failure even offline", () => {
  settingsStore.setInferenceBackend("ollama");
  vi.stubGlobal("navigator", { onLine: false });
  onTestFinished(() => {
    settingsStore.setInferenceBackend("agent");
    vi.unstubAllGlobals();
  });
  expect(chatErrorText(new Error("AI SDK stream failed: fetch failed"))).toBe(ERROR_TEXTS.localGeneric);
  expect(chatErrorText(new Error("socket closed"))).toBe(ERROR_TEXTS.offline);
});

test("a reply is hidden when it is a vendor's error, not when it talks about one", () => {
  const overloaded = '{"type":"error","error":{"type":"overloaded_error","message":"Overloaded"}}';
  const replies = [
    QUOTA,
    overloaded,
    `400 ${overloaded}`,
    "Claude and Gemini both need an API key.",
    'Answer with {"error": "x"} instead.',
    'The settings file reads {"type": "module", "name": "web"}',
  ];
  expect(replies.map((reply) => providerContent(reply).isProviderError)).toEqual([
    true,
    true,
    true,
    false,
    false,
    false,
  ]);
});

test.each([
  [{ message: "The code has expired" }, "poll", ERROR_TEXTS.signInCancelled],
  [{ message: ["Device limit reached"] }, "start", "Device limit reached"],
  [{ message: "endpoint http://10.0.0.1 is down" }, "start", ERROR_TEXTS.signIn],
  [new TypeError("Load failed"), "start", ERROR_TEXTS.offline],
  [{}, "poll", ERROR_TEXTS.signIn],
] as const)("the sign-in failure %j at %s", (error, stage, text) => {
  expect(signInErrorText(error, stage)).toBe(text);
});

test("anything thrown has a text", () => {
  const thrown = [
    { error_message: " a " },
    { error: { message: "b" } },
    new Error("[object Object]"),
    { c: 1 },
  ];
  expect(thrown.map((value) => describeThrown(value))).toEqual([
    "a",
    "b",
    "Something went wrong.",
    '{"c":1}',
  ]);
});

test("local model names and failed downloads", () => {
  expect(["qwen2.5-coder:7b", "x/Flux:4b", "-x", "a".repeat(201)].map(isValidModelName)).toEqual([
    true,
    true,
    false,
    false,
  ]);
  expect(classifyPullFailure("nope", "manifest unknown")).toMatchObject({ code: 9009 });
});

test.each([
  ["", ERROR_TEXTS.generic],
  ["  <!DOCTYPE html><h1>503 Service Unavailable</h1>", ERROR_TEXTS.unavailable],
  ["HTTP 404: <html><h1>Not here</h1></html>", ERROR_TEXTS.generic],
  ['{"code":601,"error":"Your plan has ended."}', "Your plan has ended."],
  ["This run failed: claude exited with 1", "This run failed: claude exited with 1"],
  ["openai rejected the request", ERROR_TEXTS.generic],
  ["Traceback (most recent call last):", ERROR_TEXTS.generic],
  ["The upload failed.", "The upload failed."],
])("the raw text %j is worded as %j", (raw, text) => {
  expect(normaliseErrorText(raw)).toBe(text);
});

test.each([
  [ollamaErrors.noModels(), ollamaErrors.noModels().message],
  [{ user_message: "Ask your admin for access." }, "Ask your admin for access."],
  ["ollama request timed out", ERROR_TEXTS.localTimeout],
  ["ollama stream: error sending request", ERROR_TEXTS.localStopped],
  ["ollama response was odd", ERROR_TEXTS.localRequestFailed],
  ["local model returned no text", "local model returned no text"],
  ["Provider error: The local model stopped early.", "The local model stopped early."],
  ["this model does not support tools", "this model does not support tools"],
  ["the prompt exceeds the model's context", ERROR_TEXTS.localThreadTooLong],
  ["metal backend error", ERROR_TEXTS.localOutOfMemory],
  ["dns error: no such host", ERROR_TEXTS.offline],
  ["413 entity too large", ERROR_TEXTS.attachmentTooLarge],
  ['{"message":["Seats are full."],"code":610}', "Seats are full."],
  ['{"message":"Something went wrong. Please try again."}', ERROR_TEXTS.generic],
  ['{"message":"Not for you.","code":400}', ERROR_TEXTS.generic],
  ["Something went wrong while generating a response.", ERROR_TEXTS.generic],
  ["AI SDK run failed", ERROR_TEXTS.generic],
])("step by step, %j reads %j", (error, text) => {
  expect(chatErrorText(error)).toBe(text);
});

test("a gateway failure while offline reads as offline", () => {
  vi.stubGlobal("navigator", { onLine: false });
  onTestFinished(() => void vi.unstubAllGlobals());
  expect(chatErrorText("HTTP 504 upstream")).toBe(ERROR_TEXTS.offline);
});

test("with a local model, texts that name it stay and the rest become local advice", () => {
  settingsStore.setInferenceBackend("ollama");
  onTestFinished(() => settingsStore.setInferenceBackend("agent"));
  const raw = [
    "Failed to fetch",
    "Something went wrong. Please try again.",
    "Ollama refused it",
    "socket hang up",
  ];
  expect(raw.map(chatErrorText)).toEqual([
    ERROR_TEXTS.localStopped,
    ERROR_TEXTS.localGeneric,
    "Ollama refused it",
    ERROR_TEXTS.localGeneric,
  ]);
});

test.each([
  [
    new ApiError(423, { code: 602, user_message: "This account is locked." }),
    "start",
    "This account is locked.",
  ],
  [new Error("whatever"), "browser", ERROR_TEXTS.signInBrowser],
  [new Error("The request was denied"), "poll", ERROR_TEXTS.signInCancelled],
  [new Error("Too many tries, wait a minute."), "start", "Too many tries, wait a minute."],
] as const)("the sign-in failure %s at %s, by the service's rules", (error, stage, text) => {
  expect(signInErrorText(error, stage)).toBe(text);
});

test.each([
  [new TypeError("Load failed"), ERROR_TEXTS.offline],
  [new TypeError("Failed to fetch"), ERROR_TEXTS.offline],
  [new IpcError("The home folder could not be found.", "Internal"), "The home folder could not be found."],
  [new Error(QUOTA), ERROR_TEXTS.generic],
  [{}, "Could not save."],
])("a failed action's %s reads plainly", (error, text) => {
  expect(failureText(error, "Could not save.")).toBe(text);
});
