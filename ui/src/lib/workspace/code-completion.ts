import { serviceJson } from "@/lib/platform/cloud";
import { asRecord, asText } from "@/lib/base/json";

const MAX_PREFIX = 6000;
const MAX_SUFFIX = 2500;

/** The service says in the place of a completion that it has none. */
const NO_ANSWER =
  /^(the model returned an empty response|empty response)\.?$|^the model returned an empty response\. try again, or pick a different model\.$/i;

export interface CompletionPlace {
  path: string;
  language: string;
  text: string;
  offset: number;
}

/** What the service would insert at the cursor. Any failure is no suggestion. */
export async function suggestCompletion(
  { path, language, text, offset }: CompletionPlace,
  signal: AbortSignal,
) {
  const body = {
    path: path.replace(/^\//, ""),
    language,
    prefix: text.slice(Math.max(0, offset - MAX_PREFIX), offset),
    suffix: text.slice(offset, offset + MAX_SUFFIX),
  };
  const answer = await serviceJson("/code-complete", { method: "POST", body, signal }).catch(() => undefined);
  const completion = asText(asRecord(answer).completion);
  return completion?.trim() && !NO_ANSWER.test(completion.trim()) ? completion : undefined;
}
