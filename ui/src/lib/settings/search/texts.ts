// What the search knows of a page: the texts that its source shows to the user.
import { collapseSpaces } from "@/lib/base/wording";

const BETWEEN_TAGS = /(?<!=)>([^<>{}]+)(?=[<{])/;
const ATTRIBUTE = /\b(?:label|title|summary|hint|placeholder|description|text)(?:=|: )"([^"]{3,})"/;
const SHOWN_TEXT = new RegExp(`${BETWEEN_TAGS.source}|${ATTRIBUTE.source}`, "g");
const CODE = /[;=[\]]|&&|\|\||\b(?:const|return|import|function|interface)\b|^[(),:]|\($/;

export function textsOfSource(source: string): string[] {
  const texts = [...source.matchAll(SHOWN_TEXT)].map((match) => collapseSpaces(match[1] ?? match[2] ?? ""));
  return [...new Set(texts)].filter(
    (text) => text.length <= 200 && /[a-z]{3}/i.test(text) && !CODE.test(text),
  );
}
