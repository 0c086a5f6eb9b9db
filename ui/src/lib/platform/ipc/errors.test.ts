import { expect, test } from "vitest";
import { BACK_END_FAILURES } from "@/testing/back-end-failures";
import {
  answerRefusal,
  isExpiredQuestion,
  isMissingFileError,
  isSignedOutStart,
  isVanishedFolder,
  toIpcError,
} from "./errors";

type Failure = keyof typeof BACK_END_FAILURES;

/** Each failure as the page receives it from its command. */
const COMMANDS: Record<Failure, string> = {
  missingFile: "workspace_read_file",
  refusedAnswer: "run_answer",
  expiredQuestion: "run_answer",
  vanishedFolder: "workspace_open",
  expiredSession: "run_start",
};

const received = (failure: Failure) => toIpcError(COMMANDS[failure], BACK_END_FAILURES[failure]);

test.each<[string, (error: unknown) => boolean, Failure]>([
  ["isMissingFileError", isMissingFileError, "missingFile"],
  ["isExpiredQuestion", isExpiredQuestion, "expiredQuestion"],
  ["answerRefusal", (error) => answerRefusal(error) !== undefined, "refusedAnswer"],
  ["isVanishedFolder", isVanishedFolder, "vanishedFolder"],
  ["isSignedOutStart", isSignedOutStart, "expiredSession"],
])("%s takes the back end's own sentence, and no other failure of that command", (_, takes, failure) => {
  const others = (Object.keys(COMMANDS) as Failure[]).filter(
    (other) => other !== failure && COMMANDS[other] === COMMANDS[failure],
  );
  expect([takes(received(failure)), ...others.map((other) => takes(received(other)))]).toEqual([
    true,
    ...others.map(() => false),
  ]);
});

test("a refused answer gives the back end's reason without its prefix", () => {
  expect(answerRefusal(received("refusedAnswer"))).toBe("send answers or skipped");
  expect(answerRefusal(new Error("Invalid answer"))).toBe("");
});

test("a start that finds nobody signed in is known by the sentence of the sign-in session or its code", () => {
  for (const message of ["no active session — sign in to continue", "ZUVO_AUTH_UNAUTHORIZED: refused"])
    expect(isSignedOutStart(toIpcError("run_start", { type: "Internal", message }))).toBe(true);
});
