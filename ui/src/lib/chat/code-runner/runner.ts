// Handles the run_code calls of one chat turn.
import { bytesToBase64 } from "@/lib/base/base64";
import { describeThrown } from "@/lib/platform/errors";
import type { ChatAttachment } from "@/lib/models/inference/request";
import { parseRunCodeCall, stripToolMarkup, toolResultBlock } from "../../models/tool-calls";
import { type InterpreterApi, isUnavailable, type Program } from "./api";
import { attachmentNote, collectInputs, type InputFile } from "./inputs";
import { type CodeRunView, executeRun, resultForModel, runningView, storedRun } from "./run";

interface RunnerSetup {
  conversationKey?: string;
  attachments?: ChatAttachment[];
  signal: AbortSignal;
  onCodeRuns?(runs: CodeRunView[]): void;
}

interface ChipHooks {
  start(tool: string, label: string): (status: "done" | "error") => void;
}

/** `feedback` is the next message to the model. */
export type Handled =
  { action: "none" } | { action: "final"; text: string } | { action: "continue"; feedback: string };

const MOST_RUNS = 12;
const TURN_TIME_LIMIT_MS = 600_000;
const TEXTS = {
  limit: "I reached the limit of code runs for one message. Here is what I have so far.",
  noCode:
    "Your call had no complete Python code after it. Put the whole program in a ```python block right after the tool_call block, then stop.",
  unavailable:
    "The code runner is not available right now. Do not call run_code again. Use generate_document for a document, or answer in plain text and say briefly that the file could not be made.",
  lastRun:
    "You have used all the code runs allowed for this message. Do not call run_code again: give the final answer with what you have.",
  goOn: "Continue from the result above. If the work is finished, give the final answer.",
};

/** The content hash of each input that a session holds, by session and name. */
const placedInputs = new Map<string, string>();

function feedBack(result: object, followUp = TEXTS.goOn): Handled {
  return {
    action: "continue",
    feedback: `${toolResultBlock("run_code", JSON.stringify(result))}\n\n${followUp}`,
  };
}

export class CodeRunner {
  readonly maxSteps = 14;
  readonly attachmentNote: string;
  enabled = true;
  private readonly startedAt = Date.now();
  private readonly runs: CodeRunView[] = [];
  private draftCode?: string;

  constructor(
    private readonly api: InterpreterApi,
    private readonly conversationKey: string,
    private readonly inputs: InputFile[],
    private readonly setup: RunnerSetup,
  ) {
    this.attachmentNote = attachmentNote(inputs);
  }

  get files() {
    return this.runs.flatMap((run) => run.files);
  }

  get storedRuns() {
    return this.runs.map(storedRun);
  }

  /** Shows the program while the model is still writing it. */
  preview(code: string | undefined): void {
    if (!code?.trim() || code === this.draftCode) return;
    this.draftCode = code;
    this.report(runningView(`draft-${this.runs.length}`, code));
  }

  async handle(reply: string, chips: ChipHooks): Promise<Handled> {
    const handled = await this.answer(reply, chips);
    this.draftCode = undefined;
    this.report();
    return handled;
  }

  private report(...unfinished: CodeRunView[]): void {
    this.setup.onCodeRuns?.([...this.runs, ...unfinished]);
  }

  private async answer(reply: string, chips: ChipHooks): Promise<Handled> {
    const call = this.enabled ? parseRunCodeCall(reply) : undefined;
    if (!call) return { action: "none" };
    const before = stripToolMarkup(call.before);
    if (this.runs.length >= MOST_RUNS || Date.now() - this.startedAt > TURN_TIME_LIMIT_MS) {
      return { action: "final", text: before || TEXTS.limit };
    }
    if (!call.codeComplete || !call.code?.trim()) return feedBack({ error: TEXTS.noCode });

    const endChip = chips.start("run_code", "Running code");
    const session = await this.openSession().catch(() => undefined);
    try {
      if (!session) return this.disable(endChip);
      const run = await this.run(session.id, { code: call.code, timeoutSeconds: call.timeoutSeconds });
      endChip("done");
      if (run.status === "cancelled") return { action: "final", text: before };
      return feedBack(
        resultForModel(run, session.notPlaced),
        this.runs.length >= MOST_RUNS ? TEXTS.lastRun : TEXTS.goOn,
      );
    } catch (error) {
      if (isUnavailable(error)) return this.disable(endChip);
      endChip("error");
      return feedBack({ error: describeThrown(error, "The code could not be run.") });
    }
  }

  private disable(endChip: (status: "error") => void): Handled {
    endChip("error");
    this.enabled = false;
    return feedBack({ error: TEXTS.unavailable });
  }

  private async run(sessionId: string, program: Program) {
    const run = await executeRun(this.api, sessionId, program, this.setup.signal, (view) =>
      this.report(view),
    );
    this.runs.push(run);
    return run;
  }

  private async openSession(): Promise<{ id: string; notPlaced: string[] }> {
    const { signal } = this.setup;
    const id = await this.api.openSession(this.conversationKey, signal);
    const notPlaced: string[] = [];
    for (const { name, content } of this.inputs) {
      const hash = bytesToBase64(
        new Uint8Array(await crypto.subtle.digest("SHA-256", await content.arrayBuffer())),
      );
      if (placedInputs.get(`${id}/${name}`) === hash) continue;
      try {
        await this.api.upload(id, name, content, signal);
        placedInputs.set(`${id}/${name}`, hash);
      } catch (error) {
        if (isUnavailable(error)) throw error;
        notPlaced.push(name);
      }
    }
    return { id, notPlaced };
  }
}

/** Nothing when the turn belongs to no chat, or the service offers no runs just now. */
export async function codeRunnerFor(
  api: InterpreterApi,
  setup: RunnerSetup,
): Promise<CodeRunner | undefined> {
  if (!setup.conversationKey) return undefined;
  const limits = await api.usableLimits();
  return (
    limits &&
    new CodeRunner(
      api,
      setup.conversationKey,
      collectInputs(setup.attachments ?? [], limits.maxUploadBytes),
      setup,
    )
  );
}
