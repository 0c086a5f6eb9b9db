// The chat area's agent: it streams a reply, runs the tools that the reply calls, and streams again.
import { wrapDocument } from "@/lib/chat/documents/reply";
import { streamChatReply } from "@/lib/models/inference/chat-stream";
import { deviceBudget } from "@/lib/models/inference/ollama/budget";
import {
  ensureLocalModelsLoaded,
  hasImage,
  imageRefusalText,
  isImageOnlyModel,
} from "@/lib/models/inference/ollama/models";
import type { ChatUsage, ContextMessage, ToolResult } from "@/lib/models/inference/request";
import { clamp } from "@/lib/base/numbers";
import { effectiveBackend, settingsStore } from "@/lib/settings";
import { interpreterApi } from "../code-runner/api";
import { type CodeRunner, codeRunnerFor } from "../code-runner/runner";
import codeRunnerInstructions from "../prompts/code-runner.md?raw";
import documentInstructions from "../prompts/documents.md?raw";
import replyFormat from "../prompts/reply-format.md?raw";
import { parseToolCalls, stripToolMarkup } from "../../models/tool-calls";
import { Chips } from "./chips";
import { runDirectImageTurn } from "./direct-image";
import { type DocumentPlan, planDocument } from "./document-plan";
import { NUDGES, readsAsRefusal, readsAsStall, talksAboutTool } from "./evasions";
import { StreamingReply } from "./streaming-reply";
import type { ChatTurnRequest, ChatTurnResult } from "./turn";
import { TurnTools } from "./turn-tools";

/** Who tells the model about its tools: the service, this loop, or nobody. */
type PromptMode = "server" | "system" | "none";

const USUAL_STEPS = 4;
const MOST_GO_AHEADS = 2;
const UNREADABLE_REPLY =
  "The model sent a reply that could not be read, so nothing was made. Please try again, or choose another model.";

function imageRefusal({ enableImageTool, request }: ChatTurnRequest, mode: PromptMode): string | undefined {
  if (enableImageTool && (mode !== "none" || hasImage(request.model))) return undefined;
  return mode === "none" ? imageRefusalText(request.model) : "Image generation is disabled in settings.";
}

/** A model that reads its own earlier refusal tends to repeat it. */
function withoutRefusal(message: ContextMessage): ContextMessage {
  const refuses = message.role === "assistant" && readsAsRefusal(message.content);
  return refuses ? { ...message, content: "(Earlier reply omitted.)" } : message;
}

class ChatTurn {
  private readonly plan?: DocumentPlan;
  private readonly chips: Chips;
  private readonly tools: TurnTools;
  private readonly context: ContextMessage[];
  private userText: string;
  private toolResults: ToolResult[] = [];
  private lastAssistantText = "";
  private usage: ChatUsage = {};
  private inCodeLoop = false;
  private readonly retries = { refusal: false, unreadable: false, goAheads: 0 };

  constructor(
    private readonly turn: ChatTurnRequest,
    private readonly turnId: string,
    private readonly mode: PromptMode,
    private readonly runner: CodeRunner | undefined,
  ) {
    this.plan = mode === "none" ? undefined : planDocument(turn.text, turn.priorMessages);
    this.chips = new Chips(turn.onStepsChange);
    this.tools = new TurnTools({
      model: turn.request.model,
      turnId,
      chips: this.chips,
      plan: this.plan,
      webTools: mode !== "none",
      imageRefusal: imageRefusal(turn, mode),
      onGeneratedImage: turn.onGeneratedImage,
    });
    this.context = turn.priorMessages.map(withoutRefusal);
    this.userText = turn.text + (runner?.attachmentNote ?? "");
  }

  async run(): Promise<ChatTurnResult> {
    let text: string | undefined;
    try {
      for (let stepsLeft = this.stepBudget(); stepsLeft > 0 && text === undefined; stepsLeft--) {
        text = await this.step(stepsLeft === 1);
        // A spent budget leaves the live reply as the last step left it.
        if (text !== undefined || stepsLeft > 1) this.turn.onDelta?.(text ?? "");
      }
    } finally {
      // A failed stream ends the turn too, and leaves no chip running.
      this.chips.clear();
    }
    return {
      text: text ?? stripToolMarkup(this.lastAssistantText),
      images: this.tools.images,
      document: this.tools.document?.marker,
      files: this.runner?.files ?? [],
      runs: this.runner?.storedRuns ?? [],
      usage: this.usage,
    };
  }

  private get runsCode(): boolean {
    return this.runner?.enabled ?? false;
  }

  private stepBudget(): number {
    if (this.runner) return this.runner.maxSteps;
    const budget = deviceBudget(this.turn.request.model);
    return budget.deviceLimits
      ? clamp(Math.floor(budget.maxCodingAgentSteps / 4), 2, USUAL_STEPS)
      : USUAL_STEPS;
  }

  /** Answers the turn's final text, or nothing when another step must follow. */
  private async step(isLast: boolean): Promise<string | undefined> {
    const reply = await this.stream();
    // Results of web and image calls go with the step after theirs only; the context never holds them.
    this.toolResults = [];
    const handled = await this.runner?.handle(reply, this.chips);
    if (handled?.action === "final") return handled.text;
    if (handled?.action === "continue") {
      this.inCodeLoop = true;
      this.answerWith(reply, handled.feedback);
      return undefined;
    }

    const { assistantText, toolCalls } = parseToolCalls(reply);
    this.lastAssistantText = assistantText;
    const text = stripToolMarkup(assistantText);
    if (toolCalls.length === 0) return this.pressOn(text) ? undefined : this.accept(text, reply, isLast);

    this.toolResults = await this.tools.runAll(toolCalls, reply);
    const { document, images } = this.tools;
    if (document) return wrapDocument(document.intro, document.document, document.marker);
    return images.length > 0 ? text : undefined;
  }

  private async stream(): Promise<string> {
    const { request, signal, onDelta } = this.turn;
    const reply = new StreamingReply({ plan: this.plan, runsCode: this.runsCode });
    const input = {
      ...request,
      turnId: this.turnId,
      text: this.userText + this.nudge(),
      contextMessages: [...this.instructions(), ...this.context],
      ...(this.toolResults.length > 0 && { toolResults: this.toolResults }),
      enableImageTool: true,
      ...(this.mode === "server" && { enableDocumentTool: true, enableCodeTool: this.runsCode }),
    };
    const onPiece = (piece: string) => {
      const kind = reply.push(piece);
      if (kind) this.chips.announce(kind);
      onDelta?.(reply.displayText);
      this.runner?.preview(reply.codeCall?.code);
    };
    this.usage = await streamChatReply(input, onPiece, signal);
    return reply.raw;
  }

  private nudge(): string {
    const wantsDocument = this.plan?.documentIntent && !this.inCodeLoop;
    const documentNudge = wantsDocument ? (this.runsCode ? NUDGES.code : NUDGES.canvas) : "";
    return documentNudge + (this.retries.refusal ? NUDGES.refusal : "");
  }

  private instructions(): ContextMessage[] {
    if (this.mode !== "system") return [];
    const texts = [documentInstructions, ...(this.runsCode ? [codeRunnerInstructions] : []), replyFormat];
    return texts.map((text) => ({ role: "system", content: text.trim() }));
  }

  /** Moves the exchange into the context and makes `nextText` the user's next message. */
  private answerWith(reply: string, nextText: string): void {
    this.context.push({ role: "user", content: this.userText }, { role: "assistant", content: reply });
    this.userText = nextText;
  }

  /** Whether the model dodged the work and is asked again. */
  private pressOn(text: string): boolean {
    const wantsDocument = this.plan?.documentIntent ?? false;
    if (!wantsDocument && !this.runsCode) return false;
    if (wantsDocument && !this.retries.refusal && readsAsRefusal(text)) {
      this.retries.refusal = true;
      return true;
    }
    const stalls = (wantsDocument && readsAsStall(text)) || talksAboutTool(text);
    if (!stalls || this.retries.goAheads >= MOST_GO_AHEADS) return false;
    this.retries.goAheads++;
    this.answerWith(text, this.runsCode ? NUDGES.goAheadWithCode : NUDGES.goAhead);
    return true;
  }

  private accept(text: string, reply: string, isLast: boolean): string | undefined {
    const unreadable = !text.replaceAll("`", "").trim() && reply.trim() && !this.turn.signal.aborted;
    if (!unreadable) return text;
    console.warn("[chat] reply could not be read", reply.slice(0, 2000));
    if (this.retries.unreadable || isLast) return UNREADABLE_REPLY;
    this.retries.unreadable = true;
    this.answerWith(reply.slice(0, 4000), NUDGES.unreadable);
    return undefined;
  }
}

/** Answers one user message. It throws only what the stream throws; tool failures go to the model. */
export async function runChatTurn(turn: ChatTurnRequest): Promise<ChatTurnResult> {
  const turnId = turn.request.turnId ?? crypto.randomUUID();
  const { app } = settingsStore.get();
  const local = effectiveBackend(app) === "ollama";
  if (local) {
    // When the list cannot be read, the stream fails too and says why.
    await ensureLocalModelsLoaded().catch(() => {});
    if (isImageOnlyModel(turn.request.model)) return runDirectImageTurn(turn, turnId);
  }
  const mode = !local ? "server" : app.localRuntimeHostedTools ? "system" : "none";
  const runner =
    mode === "none" ? undefined : await codeRunnerFor(turn.interpreterApi ?? interpreterApi(turnId), turn);
  return new ChatTurn(turn, turnId, mode, runner).run();
}
