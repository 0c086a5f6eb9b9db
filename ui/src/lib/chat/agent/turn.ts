import type { DocumentMarker } from "@/lib/chat/documents/reply";
import type { MessageImage } from "@/lib/base/images";
import type { ChatAttachment, ChatUsage, ContextMessage, ModelRequest } from "@/lib/models/inference/request";
import type { InterpreterApi, OutputFile } from "../code-runner/api";
import type { CodeRunView, StoredRun } from "../code-runner/run";
import type { ChatStep } from "./chips";

export interface ChatTurnRequest {
  request: ModelRequest;
  text: string;
  /** The earlier turns, without the message that is being answered. */
  priorMessages: ContextMessage[];
  enableImageTool: boolean;
  /** The chat's id. Without it the code runner is off. */
  conversationKey?: string;
  attachments?: ChatAttachment[];
  interpreterApi?: InterpreterApi;
  signal: AbortSignal;
  /** Given the whole visible text so far; an empty text clears the live reply between steps. */
  onDelta?(text: string): void;
  onStepsChange?(steps: ChatStep[]): void;
  onGeneratedImage?(image: MessageImage): void;
  onCodeRuns?(runs: CodeRunView[]): void;
}

export interface ChatTurnResult {
  text: string;
  images: MessageImage[];
  document?: DocumentMarker;
  files: OutputFile[];
  runs: StoredRun[];
  usage: ChatUsage;
}
