// Asks a model what the user will want to say next.
import { serviceJson } from "@/lib/platform/cloud";
import { streamChatReply } from "@/lib/models/inference";
import { asNumber, asRecord, parseJson, trimmedText } from "@/lib/base/json";
import { currentBackend, settingsStore } from "@/lib/settings";
import { type Exchange, HINT_MESSAGES, isUsableHint, languageOf } from "./next-step";

const DEFAULT_CONFIDENCE = 0.6;
const MIN_CONFIDENCE = 0.5;
const SYSTEM_TEXT =
  'You predict what the user will most likely type next. Reply with only JSON like {"s":"<message>","c":<0 to 1>}.';
const LANGUAGE_LINES = {
  bn: "Write it in Bengali script.",
  banglish: "Write it in Banglish (Bengali in Latin letters), the way the user writes.",
  en: "Write it in English.",
  other: "Write it in the user's language.",
};

type Question = Pick<Exchange, "messages" | "plan"> & { language: keyof typeof LANGUAGE_LINES };
type Answer = { suggestion?: unknown; confidence?: unknown };

function shortened(content: string): string {
  const text = content.replace(/```[\s\S]*?```/g, (code) => (code.length > 200 ? "[code omitted]" : code));
  return text.length > 1500 ? `${text.slice(0, 898)} … ${text.slice(-599)}` : text;
}

function askService(question: Question, signal: AbortSignal): Promise<Answer> {
  return serviceJson("/zuvo/suggest-next", {
    method: "POST",
    body: question,
    signal: AbortSignal.any([signal, AbortSignal.timeout(3000)]),
  });
}

async function askLocalModel({ messages, plan, language }: Question, signal: AbortSignal): Promise<Answer> {
  const { activeProvider: provider, activeModelId: model } = settingsStore.get().model;
  const text = [
    `Given this conversation, what short message will the user most likely send next? At most 8 words, in the user's voice, an instruction or request (never a question to the user). ${LANGUAGE_LINES[language]} If nothing is clear, use {"s":"NONE","c":0}.\n`,
    ...messages.map(({ role, content }) => `${role === "user" ? "User" : "Assistant"}: ${content}`),
    ...(plan ? ["Plan:", ...plan.map(({ status, title }) => `- [${status}] ${title}`)] : []),
  ].join("\n");
  let reply = "";
  await streamChatReply(
    {
      provider,
      model,
      mode: "chat",
      text,
      maxOutputTokens: 60,
      enableImageTool: false,
      contextMessages: [{ role: "system", content: SYSTEM_TEXT }],
    },
    (piece) => (reply += piece),
    AbortSignal.any([signal, AbortSignal.timeout(8000)]),
  );
  const bare = reply.replace(/<think>[\s\S]*?(<\/think>|$)|```\w*/g, "").trim();
  const { s = bare.replace(/^["'“]+|["'”]+$/g, ""), c } = asRecord(parseJson(bare));
  return { suggestion: s, confidence: c };
}

/** Nothing when the model has no good idea, or cannot be asked. */
export async function modelHint(
  { messages, plan, reply, request }: Exchange,
  signal: AbortSignal,
): Promise<string | undefined> {
  const question = {
    messages: messages
      .slice(-HINT_MESSAGES)
      .map(({ role, content }) => ({ role, content: shortened(content) })),
    language: languageOf(request),
    plan,
  };
  const answer = await (currentBackend() === "ollama" ? askLocalModel : askService)(question, signal).catch(
    () => undefined,
  );
  const hint = trimmedText(answer?.suggestion) ?? "";
  const isSure = (asNumber(answer?.confidence) ?? DEFAULT_CONFIDENCE) >= MIN_CONFIDENCE;
  const isNew = !reply.toLowerCase().includes(hint.toLowerCase());
  return isSure && isNew && !/\n|^(none|json)$/i.test(hint) && isUsableHint(hint, request) ? hint : undefined;
}
