// Whether a message asks for a document, and in which form. Read in English and in Bengali.
import type { ContextMessage } from "@/lib/models/inference/request";

export interface DocumentPlan {
  documentIntent: boolean;
  delivery?: "canvas" | "pdf" | "docx" | "md";
}

const wordsOrFragments = (words: string, fragments: string) =>
  new RegExp(String.raw`(?<![\p{L}\p{N}_])(?:${words})(?![\p{L}\p{N}_])|${fragments.normalize()}`, "iu");

const DOCUMENT_WORD = wordsOrFragments(
  "pdf|docx?|word ?(?:file|doc|document)?|documents?|canvas|report|essay|r[eé]sum[eé]|cv|letter|invoice|brochure|" +
    "handout|worksheet|proposal|whitepaper|e-?book|newsletter|certificate|contract|agreement|meeting minutes|" +
    "syllabus|lesson plan|case study",
  "dokument|dukument|ডকুমেন্ট|পিডিএফ|ওয়ার্ড|রিপোর্ট|প্রতিবেদন|রচনা|চিঠি|আবেদন|সিভি|রেজিউম",
);

const REQUEST_WORD = wordsOrFragments(
  "make|create|generate|write|draft|prepare|produce|build|give|send|export|convert|download|save|need|want|turn|put|" +
    "banao|banaw|banan|banaiya|banaye|toiri|toyri|tori|likho|likhe|likhun|lekho|lekhun|koro|korun|kore den|" +
    "dao|daw|din|dibe|chai|chacchi|chaichi|dorkar",
  "বানাও|বানান|তৈরি|লেখো|লিখুন|লিখে|দাও|দিন|চাই|ডাউনলোড|পাঠাও|করো|করুন",
);

const CANVAS = wordsOrFragments("canvas", "ক্যানভাস");
const FORMATS = [
  ["pdf", wordsOrFragments("pdf", "পিডিএফ")],
  [
    "docx",
    wordsOrFragments(String.raw`docx?|word\s*(?:file|doc|document)|ms\s*word`, String.raw`ওয়ার্ড\s*ফাইল`),
  ],
  ["md", wordsOrFragments(String.raw`markdown|md\s*file`, String.raw`\.md\b`)],
] as const;

const asksForDocument = (text: string) =>
  [DOCUMENT_WORD, REQUEST_WORD].every((word) => word.test(text.normalize()));

/** A few words, such as "yes", in answer to the model's question about a document asked for just before. */
function isFollowUp(text: string, prior: readonly ContextMessage[]): boolean {
  const last = prior.at(-1);
  return (
    /^[^?]{1,60}$/.test(text.trim()) &&
    last?.role === "assistant" &&
    last.content.length <= 900 &&
    prior.slice(-4).some(({ role, content }) => role === "user" && asksForDocument(content))
  );
}

export function planDocument(text: string, prior: readonly ContextMessage[]): DocumentPlan {
  const named = FORMATS.filter(([, pattern]) => pattern.test(text.normalize()));
  return {
    documentIntent: asksForDocument(text) || isFollowUp(text, prior),
    delivery: CANVAS.test(text) ? "canvas" : named.length === 1 ? named[0]?.[0] : undefined,
  };
}
