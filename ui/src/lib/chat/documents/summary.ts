// What a file card says about a document: its sections and the features that it has.
import { firstCharacters } from "@/lib/base/wording";
import { passagesOf, plainText, wordCount, type Block } from "./model";

export interface OutlineSummary {
  title?: string;
  sections: string[];
  tables: number;
  pictures: number;
  charts: number;
  sources: boolean;
  words: number;
}

export interface Heading {
  level: number;
  text: string;
}

const SECTIONS_SHOWN = 6;
const CONTENTS_HEADING = /^(contents?|table of contents|সূচিপত্র)$/i;
const SOURCES_HEADING =
  /^(references?|sources?|bibliography|works cited|further reading|citations?|তথ্যসূত্র|সূত্র|গ্রন্থপঞ্জি|রেফারেন্স)(?![\p{L}\p{M}])/iu;

function cleanHeading(text: string): string {
  const cleaned = text
    .trim()
    .replace(/^(?:\d+(?:\.\d+)*|[IVXLC]+)[.)]\s+/, "")
    .replace(/[\s:–—-]+$/, "");
  return firstCharacters(cleaned, 70) === cleaned ? cleaned : `${firstCharacters(cleaned, 69).trim()}…`;
}

export function sectionsOf(headings: Heading[], title: string | undefined): string[] {
  const [first] = headings;
  const rest = first?.level === 1 && first.text.trim() === title ? headings.slice(1) : headings;
  const secondLevel = rest.filter(({ level }) => level === 2);
  const chosen = secondLevel.length >= 2 ? secondLevel : rest.filter(({ level }) => level <= 3);
  const texts = chosen.map(({ text }) => cleanHeading(text));
  return [...new Set(texts.filter((text) => text && !CONTENTS_HEADING.test(text)))];
}

export function hasSourcesHeading(headings: Heading[]): boolean {
  return headings.some(({ text }) => SOURCES_HEADING.test(cleanHeading(text)));
}

export function summarizeDocument(blocks: Block[], title: string): OutlineSummary {
  const headings = blocks
    .filter((block) => block.type === "heading")
    .map(({ level, inlines }) => ({ level, text: plainText(inlines) }));
  const ofType = (...types: Block["type"][]) => blocks.filter((block) => types.includes(block.type));
  const webLinks = ofType("paragraph", "quote", "callout", "list", "table")
    .flatMap((block) => passagesOf(block).flat())
    .filter((run) => /^https?:\/\//i.test(run.href ?? ""));
  return {
    sections: sectionsOf(headings, title),
    tables: ofType("table").length,
    pictures: ofType("image").length,
    charts: ofType("chart", "diagram").length,
    sources: hasSourcesHeading(headings) || webLinks.length >= 2,
    words: wordCount(blocks),
  };
}

export function featureLabels({ pictures, charts, tables, sources }: OutlineSummary): string[] {
  const features = { Images: pictures, Charts: charts, Tables: tables, Sources: sources };
  return Object.entries(features).flatMap(([label, present]) => (present ? [label] : []));
}

export function shownSections({ sections }: OutlineSummary): { shown: string[]; more: string | null } {
  const hidden = sections.length - SECTIONS_SHOWN;
  return { shown: sections.slice(0, SECTIONS_SHOWN), more: hidden > 0 ? `…and ${hidden} more` : null };
}
