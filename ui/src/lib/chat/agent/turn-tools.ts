// Runs the tool calls of a turn. A failure never ends the turn: the model is told of it instead.
import { describeThrown, reportCaughtError } from "@/lib/platform/errors";
import type { DocumentReply } from "@/lib/chat/documents/reply";
import type { MessageImage } from "@/lib/base/images";
import type { ToolResult } from "@/lib/models/inference/request";
import type { ToolCall, WebToolName } from "../../models/tool-calls";
import { generateImage, imagePromptRefusal, readGeneratedImage } from "../tools/image";
import { lacksQuery, runWebTool, webToolLabel } from "../tools/web";
import { type Chips, KIND_LABELS } from "./chips";
import { acceptDocument } from "./document-call";
import type { DocumentPlan } from "./document-plan";

interface ToolSetup {
  model: string;
  turnId: string;
  chips: Chips;
  /** Given when documents are available. */
  plan?: DocumentPlan;
  /** False for a local model with hosted tools off: its turn sends nothing to the service. */
  webTools: boolean;
  /** Why no image may be made in this turn. */
  imageRefusal?: string;
  onGeneratedImage?(image: MessageImage): void;
}

interface Outcome {
  status: "done" | "error";
  content: string;
}

const done = (result: object): Outcome => ({ status: "done", content: JSON.stringify(result) });
const failed = (error: string, message?: string): Outcome => ({
  status: "error",
  content: JSON.stringify({ error, message }),
});

export function reportToolFailure(error: unknown, tool: string, location: string): void {
  reportCaughtError(error, { type: "ToolExecutionError", subType: tool, location, source: "stream" });
}

export class TurnTools {
  readonly images: MessageImage[] = [];
  document?: DocumentReply;

  constructor(private readonly setup: ToolSetup) {}

  async runAll(calls: ToolCall[], reply: string): Promise<ToolResult[]> {
    const results: ToolResult[] = [];
    for (const call of calls) {
      const { name } = call;
      const isGenerator = name === "generate_image" || name === "generate_document";
      if (isGenerator && results.some((result) => result.name === name)) continue;
      const endChip = this.setup.chips.start(
        name,
        isGenerator ? KIND_LABELS[name] : webToolLabel(name, call.arguments),
      );
      const { status, content } = await this.run(call, reply).catch((error: unknown) => {
        reportToolFailure(error, name, `chat-agent/tool/${name}`);
        return failed(describeThrown(error, "Tool execution failed"));
      });
      endChip(status);
      results.push({ role: "tool", name, content });
    }
    return results;
  }

  private async run({ name, arguments: args }: ToolCall, reply: string): Promise<Outcome> {
    if (name === "generate_document") return this.takeDocument(reply);
    return name === "generate_image" ? this.makeImage(args) : this.searchWeb(name, args);
  }

  private async searchWeb(name: WebToolName, args: ToolCall["arguments"]): Promise<Outcome> {
    if (!this.setup.webTools) return failed(`Tool "${name}" is not available in chat.`);
    if (lacksQuery(name, args)) return failed("web_search requires query");
    return { status: "done", content: await runWebTool(name, args, this.setup.turnId) };
  }

  private takeDocument(reply: string): Outcome {
    if (!this.setup.plan) return failed("Documents are not available here.");
    this.document = acceptDocument(reply, this.setup.plan);
    return this.document
      ? done({ ok: true })
      : failed("Write the complete document as Markdown after the tool_call block before finishing.");
  }

  private async makeImage(args: ToolCall["arguments"]): Promise<Outcome> {
    if (this.setup.imageRefusal) return failed(this.setup.imageRefusal);
    const refusal = imagePromptRefusal(args);
    if (refusal) return failed("WRONG_TOOL", refusal);
    const answer = await generateImage(args, { model: this.setup.model });
    const image = readGeneratedImage(answer);
    if (!image) return { status: "error", content: answer };
    this.images.push(image);
    this.setup.onGeneratedImage?.(image);
    return done({ ok: true, generated: true, caption: image.caption ?? null });
  }
}
