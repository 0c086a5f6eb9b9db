import { afterEach, describe, expect, test, vi } from "vitest";
import type { ChatAttachment } from "@/lib/models/inference/request";
import { installFakeBridge, installScriptedService } from "@/testing";
import { type InterpreterApi, interpreterApi, type RunEvent } from "./api";
import { attachmentNote, collectInputs } from "./inputs";
import { CodeRunner } from "./runner";

const textFile = (name: string, text = "1,2\n"): ChatAttachment => ({
  name,
  type: "text/csv",
  kind: "document",
  extractedText: text,
});

describe("the inputs of a message", () => {
  test.each([
    ["a second file of the same name is numbered", ["data.csv", "data.csv"], ["data.csv", "data (2).csv"]],
    ["only the last part of a path is kept", ["../../etc/notes.txt"], ["notes.txt"]],
    ["the characters 0 to 31 and 127 become underscores", ["a\u0001b\u007f\u0085.txt"], ["a_b_\u0085.txt"]],
    ["leading dots go", ["..profile.csv"], ["profile.csv"]],
    ["a name of nothing but dots is a file", [".."], ["file"]],
  ])("%s", (_, names, placed) => {
    expect(
      collectInputs(
        names.map((name) => textFile(name)),
        1000,
      ).map(({ name }) => name),
    ).toEqual(placed);
  });

  test("a long name is cut to 100 bytes and keeps its extension", () => {
    const [input] = collectInputs([textFile(`${"é".repeat(245)}.xlsx`)], 1000);
    expect(new TextEncoder().encode(input?.name).length).toBeLessThanOrEqual(100);
    expect(input?.name).toMatch(/^é+\.xlsx$/);
  });

  test("empty files and files over the upload limit stay behind, and the note names the rest", () => {
    const inputs = collectInputs(
      [textFile("empty.csv", ""), textFile("big.csv", "x".repeat(11)), textFile("ok.csv")],
      10,
    );
    expect(attachmentNote(inputs)).toBe(
      "\n\n[Files attached to this message are available to run_code in /work/inputs/: ok.csv]",
    );
  });
});

const CALL = '```tool_call\n{"name":"run_code","arguments":{"language":"python"}}\n```\n';

function scriptedInterpreter(events: RunEvent[]): InterpreterApi & { runs: number } {
  const api = {
    runs: 0,
    usableLimits: async () => ({ enabled: true, maxUploadBytes: 1000 }),
    openSession: async () => "session-1",
    upload: async () => {},
    async *execute() {
      api.runs++;
      yield* events;
    },
  };
  return api;
}

function runnerFor(api: InterpreterApi) {
  const chips = { start: () => () => {} };
  const runner = new CodeRunner(api, "chat-1", [], { signal: new AbortController().signal });
  return { runner, handle: (reply: string) => runner.handle(reply, chips) };
}

describe("the code runner's turn", () => {
  test("a call without its Python block is sent back without running", async () => {
    const api = scriptedInterpreter([]);
    const { handle } = runnerFor(api);

    const handled = await handle(`${CALL}Here it comes.`);

    expect(handled).toMatchObject({ action: "continue" });
    expect(handled.action === "continue" && handled.feedback).toContain(
      "Your call had no complete Python code after it.",
    );
    expect(api.runs).toBe(0);
  });

  test("the model reads a long output as its first 40 % and last 60 %, with the count left out", async () => {
    const stdout = `${"a".repeat(5000)}${"b".repeat(5000)}`;
    const { handle } = runnerFor(
      scriptedInterpreter([
        { type: "stdout", text: stdout },
        { type: "done", exitCode: 0, durationMs: 5 },
      ]),
    );

    const handled = await handle(`${CALL}\`\`\`python\nprint("ab")\n\`\`\``);

    const feedback = handled.action === "continue" ? handled.feedback : "";
    const result = JSON.parse(
      /\[tool_result name=run_code\]\n(.*)\n\[\/tool_result\]/.exec(feedback)?.[1] ?? "{}",
    );
    expect(result).toMatchObject({
      exitCode: 0,
      output: `${"a".repeat(2400)}\n…[4000 characters omitted]…\n${"b".repeat(3600)}`,
      errors: "",
      files: [],
    });
    expect(feedback).toMatch(
      /\n\nContinue from the result above\. If the work is finished, give the final answer\.$/,
    );
  });

  test("the twelfth run says it was the last, and a thirteenth call ends the turn with the text before it", async () => {
    const api = scriptedInterpreter([{ type: "done", exitCode: 0, durationMs: 1 }]);
    const { handle } = runnerFor(api);
    const reply = `${CALL}\`\`\`python\nprint(1)\n\`\`\``;

    const answers = [];
    for (let run = 1; run <= 12; run++) answers.push(await handle(reply));
    const last = answers.at(-1);

    expect(last?.action === "continue" && last.feedback).toMatch(/You have used all the code runs allowed/);
    expect(await handle(`So far: 1.\n\n${reply}`)).toEqual({ action: "final", text: "So far: 1." });
    expect(api.runs).toBe(12);
  });
});

describe("the runner's limits", () => {
  afterEach(() => void vi.useRealTimers());

  test("a day without runs left keeps the runner off for 30 seconds, then asks again", async () => {
    installFakeBridge();
    vi.useFakeTimers({ toFake: ["Date"] });
    const service = installScriptedService().answer("GET /code-interpreter/limits", {
      enabled: true,
      remainingToday: 0,
      maxUploadBytes: 1000,
    });
    const { usableLimits } = interpreterApi("turn-1");

    expect(await usableLimits()).toBeUndefined();
    vi.advanceTimersByTime(29_000);
    expect(await usableLimits()).toBeUndefined();
    expect(service.requests).toHaveLength(1);
    vi.advanceTimersByTime(1000);
    await usableLimits();
    expect(service.requests).toHaveLength(2);
  });
});
