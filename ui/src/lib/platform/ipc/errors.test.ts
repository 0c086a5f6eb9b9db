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

/**
 * Each failure as the page receives it from its command. The sign-in session's sentence, which ends a run that
 * finds nobody signed in, means the same where `run_start` gives it.
 */
const COMMANDS: Record<Failure, string> = {
  missingFile: "workspace_read_file",
  refusedAnswer: "run_answer",
  expiredQuestion: "run_answer",
  vanishedFolder: "workspace_open",
  expiredSession: "run_start",
  signedOut: "run_start",
};

const received = (failure: Failure) => toIpcError(COMMANDS[failure], BACK_END_FAILURES[failure]);

test.each<[string, (error: unknown) => boolean, Failure[]]>([
  ["isMissingFileError", isMissingFileError, ["missingFile"]],
  ["isExpiredQuestion", isExpiredQuestion, ["expiredQuestion"]],
  ["answerRefusal", (error) => answerRefusal(error) !== undefined, ["refusedAnswer"]],
  ["isVanishedFolder", isVanishedFolder, ["vanishedFolder"]],
  ["isSignedOutStart", isSignedOutStart, ["expiredSession", "signedOut"]],
])("%s takes the back end's own sentences, and no other failure of that command", (_, takes, taken) => {
  const command = COMMANDS[taken[0]!];
  const failures = (Object.keys(COMMANDS) as Failure[]).filter((failure) => COMMANDS[failure] === command);
  expect(failures.filter((failure) => takes(received(failure)))).toEqual(taken);
});

test("a refused answer gives the back end's reason without its prefix", () => {
  expect(answerRefusal(received("refusedAnswer"))).toBe("send answers or skipped");
  expect(answerRefusal(new Error("Invalid answer"))).toBe("");
});
