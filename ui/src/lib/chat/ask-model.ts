import { streamChatReply } from "@/lib/models/inference/chat-stream";
import { activeModelRequest } from "./history";

interface Question {
  system: string;
  prompt: string;
  maxOutputTokens: number;
  signal: AbortSignal;
}

/** One question to the active model, without tools. */
export async function askActiveModel({ system, prompt, maxOutputTokens, signal }: Question): Promise<string> {
  let answer = "";
  const contextMessages = [{ role: "system" as const, content: system }];
  const input = {
    ...activeModelRequest(),
    text: prompt,
    contextMessages,
    maxOutputTokens,
    enableImageTool: false,
  };
  await streamChatReply(input, (piece) => (answer += piece), signal);
  return answer;
}
