import { expect, onTestFinished, test, vi } from "vitest";
import { ApiError } from "@/lib/cloud";
import { settingsStore } from "@/lib/settings";
import {
  chatErrorText,
  classifyPullFailure,
  describeThrown,
  ERROR_TEXTS,
  isValidModelName,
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
  const replies = [QUOTA, "Claude and Gemini both need an API key.", 'Answer with {"error": "x"} instead.'];
  expect(replies.map((reply) => providerContent(reply).isProviderError)).toEqual([true, false, false]);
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
