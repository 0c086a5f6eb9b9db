// What the search knows of a page: the texts that its source shows to the user.
import { collapseSpaces } from "@/lib/base/wording";

const BETWEEN_TAGS = /(?<!=)>([^<>{}]+)(?=[<{])/;
const ATTRIBUTE = /\b(?:label|title|summary|hint|placeholder|description|text)(?:=|: )"([^"]{3,})"/;
// Texts chosen in code (a ternary, a table of choices, the argument of a confirmation) are quoted literals
// that start as a sentence does; class names, keys and paths start in lower case or with a mark.
const WRITTEN_IN_CODE = /(?<![\w.])"([A-Z0-9](?=[^"\n]*[a-z])[^"\n]{2,})"/;
// The fixed parts of a built text, such as "Last login" before a date, without the marks that join them.
const TEMPLATE_PART = /`([A-Z][^`$\n]{2,})(?=\$\{|`)|\$\{[^{}`]*\}([ A-Za-z][^`$\n]{2,})(?=\$\{|`)/;
const SHOWN_TEXT = new RegExp(
  [BETWEEN_TAGS, ATTRIBUTE, WRITTEN_IN_CODE, TEMPLATE_PART].map((pattern) => pattern.source).join("|"),
  "g",
);
const CODE = /[;=[\]]|&&|\|\||\b(?:const|return|import|function|interface)\b|^[(),:]|\($/;
const MARKS = /^[\s·:,—]+|[\s·:,—]+$/g;

export function textsOfSource(source: string): string[] {
  const texts = [...source.matchAll(SHOWN_TEXT)].map(([, between, attribute, literal, ...template]) => {
    const written = between ?? attribute ?? literal;
    return written === undefined
      ? collapseSpaces(template.join("")).replace(MARKS, "")
      : collapseSpaces(written);
  });
  return [...new Set(texts)].filter(
    (text) => text.length >= 3 && text.length <= 200 && /[a-z]{3}/i.test(text) && !CODE.test(text),
  );
}
