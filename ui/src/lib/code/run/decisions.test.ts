import { expect, it } from "vitest";
import { installFakeBridge } from "@/testing/fake-bridge";
import { sendAnswer } from "./decisions";

const reply = { answers: [{ header: "Colour", selected: ["Red"] }] };

it.each([
  ["NotFound", "No pending question for ask in run R", { status: "expired" }],
  [
    "Rejected",
    { code: "invalid_answer", message: "Invalid answer: expected 2 answers, got 1" },
    { status: "invalid", message: "expected 2 answers, got 1" },
  ],
  [
    "Rejected",
    { code: "invalid_answer", message: "Invalid answer:" },
    { status: "invalid", message: "That answer was not accepted." },
  ],
  // The kind decides, not the words that happen to come with it.
  [
    "Internal",
    "Invalid answer: no pending question",
    { status: "invalid", message: "The answer could not be sent. Try again." },
  ],
])("an answer refused as %s with %j is %j", async (type, message, outcome) => {
  installFakeBridge().fail("run_answer", message, type);
  const question = { runId: "R", toolCallId: `ask-${JSON.stringify(message)}`, questions: [], at: 0 };
  expect(await sendAnswer(question, reply)).toEqual(outcome);
});
