// Sending, resending and stopping the turns of the open chat.
import type { Attachment } from "@/lib/composer/attachments/kinds";
import {
  beginTurn,
  completeTurn,
  onLeavingChat,
  removeLastAssistantTurn,
  rollbackLastTurn,
  setLastAssistantContent,
  setTurnError,
  truncateFrom,
  updateLastUserAttachments,
  useChats,
} from "@/lib/chat/store";
import type { ChatMessage, ChatSummary } from "@/lib/platform/cloud";
import { chatErrorText, describeThrown, isAbort, normaliseErrorText } from "@/lib/platform/errors";
import type { ChatAttachment } from "@/lib/models/inference/request";
import { messageQueue } from "@/lib/composer/queue";
import { currentBackend, settingsStore } from "@/lib/settings";
import { addToast } from "@/lib/base/toasts";
import { runChatTurn } from "../agent/run-chat-turn";
import type { ChatTurnResult } from "../agent/turn";
import { chipOf, prepareChatAttachments, storedPictures } from "../attachments";
import { composeTurn } from "./compose-turn";
import { askWriterToStop, LiveTurnWriter } from "./live-turn";
import { isBusy, type RunningTurn, usePane } from "./state";

interface Outgoing {
  text: string;
  files: Attachment[];
  /** The user message that this one takes the place of, with all that followed it. */
  replaces?: ChatMessage;
}

/** The newest send, made again as it was when it failed before anything reached the chat. */
let lastSend: { chatId: string; outgoing: Outgoing } | undefined;

/** A stored message keeps only its pictures, so the newest one's other files are held for a resend. */
let lastSent: { chatId: string; messageId: number; attachments: ChatAttachment[] } | undefined;

function reportFailure(error: unknown): string {
  const text = chatErrorText(error);
  console.error("Chat error:", text);
  return text;
}

class PaneTurn {
  private readonly controller = new AbortController();
  private readonly model = settingsStore.get().model;
  private state: RunningTurn;
  private writer?: LiveTurnWriter;
  private streamedText = "";

  constructor(
    private readonly chat: ChatSummary,
    private readonly outgoing: Outgoing,
  ) {
    this.state = { controller: this.controller, lastEventAt: Date.now(), steps: [], images: [], runs: [] };
  }

  async run(): Promise<void> {
    usePane.setState({ turn: this.state, error: undefined });
    const stopListening = onLeavingChat(() => this.keepTextOnLeaving());
    try {
      const { replaces } = this.outgoing;
      if (replaces) await truncateFrom(this.chat.id, replaces.id - 1);
      if (this.isCurrent) await this.exchange().catch((error: unknown) => this.storeFailure(error));
    } catch (error) {
      if (this.isCurrent) usePane.setState({ error: reportFailure(error) });
    } finally {
      stopListening();
      if (this.isCurrent) usePane.setState({ turn: undefined });
      void this.writer?.end();
    }
  }

  /** False once the user has left the chat, even after coming back to it. */
  private get isCurrent(): boolean {
    return usePane.getState().turn?.controller === this.controller;
  }

  private update(change: Partial<RunningTurn>): void {
    this.state = { ...this.state, ...change, lastEventAt: Date.now() };
    if (this.isCurrent) usePane.setState({ turn: this.state });
  }

  private async exchange(): Promise<void> {
    const { chat, model, controller } = this;
    const { text, files, replaces } = this.outgoing;
    if (settingsStore.get().app.saveHistory)
      this.writer = new LiveTurnWriter(chat.id, () => controller.abort());
    const chips =
      replaces?.attachments ?? files.map(({ name, contentType }) => ({ name, type: contentType }));
    beginTurn(chat.id, text, model.activeModelId, model.activeModelLabel, chips);
    const { messages } = useChats.getState();
    const earlier = messages.slice(0, -2);
    this.update({ replyId: messages.at(-1)?.id });

    const { directRouting } = settingsStore.get().app;
    const attachments = replaces
      ? this.attachmentsOf(replaces)
      : await prepareChatAttachments(files, { local: currentBackend() === "ollama", directRouting });
    if (!this.isCurrent) return;
    if (!text && attachments.length === 0) return rollbackLastTurn(chat.id);
    updateLastUserAttachments(chat.id, attachments.map(chipOf));
    lastSent = { chatId: chat.id, messageId: messages.at(-2)?.id ?? 0, attachments };

    const result = await runChatTurn({
      ...(await composeTurn(chat, earlier, text, attachments)),
      signal: controller.signal,
      onDelta: (visible) => this.show(visible),
      onStepsChange: (steps) => this.update({ steps }),
      onGeneratedImage: (image) => this.update({ images: [...this.state.images, image] }),
      onCodeRuns: (runs) => this.update({ runs }),
    });
    if (!this.isCurrent) return;
    this.storeReply(result);
    const isFirstExchange = !useChats.getState().hasOlder && !earlier.some(({ role }) => role === "user");
    if (isFirstExchange) void completeTurn(chat.id, text, result.text);
  }

  private attachmentsOf({ id, attachments }: ChatMessage): ChatAttachment[] {
    return lastSent?.chatId === this.chat.id && lastSent.messageId === id
      ? lastSent.attachments
      : storedPictures(attachments);
  }

  private show(text: string): void {
    this.streamedText = text;
    if (this.writer) this.writer.text = text;
    this.update({});
    if (this.isCurrent && settingsStore.get().app.streamResponses) {
      setLastAssistantContent(this.chat.id, text, { streaming: true });
    }
  }

  private storeReply({ text, images, files, runs, usage }: ChatTurnResult): void {
    const ranCode = runs.length + files.length > 0;
    const madeSomething = ranCode || images.length > 0;
    if (this.controller.signal.aborted && !madeSomething) return this.keepStreamedText();
    setLastAssistantContent(this.chat.id, text || (madeSomething ? "" : "No response received."), {
      generatedImages: images.length > 0 ? images : undefined,
      codeOutputs: ranCode ? { runs, files } : undefined,
      usage,
    });
  }

  private keepStreamedText(): void {
    if (this.streamedText.trim()) setLastAssistantContent(this.chat.id, this.streamedText);
    else removeLastAssistantTurn(this.chat.id);
  }

  /** Without any text the stored reply stays marked as interrupted, which offers Regenerate on return. */
  private keepTextOnLeaving(): void {
    if (this.isCurrent && this.streamedText.trim()) this.keepStreamedText();
  }

  private storeFailure(error: unknown): void {
    if (!this.isCurrent) return;
    if (isAbort(error, this.controller.signal)) return this.keepStreamedText();
    const message = reportFailure(error);
    const { images } = this.state;
    if (images.length > 0) return setLastAssistantContent(this.chat.id, "", { generatedImages: images });
    // A provider's own words are never shown, not even as the detail.
    const raw = describeThrown(error, "");
    const detail = raw !== message && normaliseErrorText(raw) === raw ? raw : undefined;
    setTurnError(this.chat.id, { message, occurredAt: Date.now(), detail });
  }
}

/** Answers whether the turn started. It runs on in the background. */
function start(outgoing: Outgoing): boolean {
  const { active, loading } = useChats.getState();
  if (!active || loading || isBusy(usePane.getState())) return false;
  lastSend = { chatId: active.id, outgoing };
  void new PaneTurn(active, outgoing).run();
  return true;
}

function isDoubleSend(text: string, files: Attachment[]): boolean {
  const { messages } = useChats.getState();
  const repeats = messages.findLast(({ role }) => role === "user")?.content === text;
  // New files make it a new message, whatever its words.
  return repeats && files.length === 0 && messages.at(-1)?.role === "assistant";
}

/** The chat keeps its context in bounds by itself, so a typed "/compact" is answered here, not by the model. */
function answersCompact(text: string): boolean {
  if (!/^\/compact(?:\s|$)/.test(text)) return false;
  addToast({
    type: "info",
    title: "Compaction isn't available here",
    description: "Zuvo manages the context for you in this view.",
  });
  return true;
}

/** Answers whether the message was taken: sent, or answered in the window. */
export function sendMessage(typed: string, files: Attachment[]): boolean {
  const text = typed.trim();
  if (files.length === 0 && answersCompact(text)) return true;
  return (text !== "" || files.length > 0) && !isDoubleSend(text, files) && start({ text, files });
}

export function editMessage(message: ChatMessage, text: string): void {
  start({ text: text.trim(), files: [], replaces: message });
}

/** Asks again the question that led to a reply; by default the last question. */
export function regenerate(replyId = Infinity): void {
  const question = useChats.getState().messages.findLast(({ id, role }) => role === "user" && id < replyId);
  if (question) editMessage(question, question.content);
}

/** For a failed turn: the device optimisation goes on and the question is asked again. */
export function optimizeAndResend(): void {
  settingsStore.updateApp({ ollamaOptimizeForDevice: true });
  regenerate();
}

/** For a failure that belongs to no message, such as a cut that the service refused: the send is made again. */
export function optimizeAndSendAgain(): void {
  settingsStore.updateApp({ ollamaOptimizeForDevice: true });
  const last = lastSend;
  if (last && last.chatId === useChats.getState().active?.id) start(last.outgoing);
  else regenerate();
}

export function stopReply(chatId: string): void {
  messageQueue.pause(chatId);
  const { turn, followed } = usePane.getState();
  turn?.controller.abort();
  if (followed) askWriterToStop(chatId);
}
