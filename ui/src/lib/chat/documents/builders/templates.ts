// The page templates, and what the Word and PDF builders must agree on: cover, outline and numbering.
import { plainText, type BlockOf, type DocumentMeta, type DocumentModel, type TemplateId } from "../model";

export type Rgb = readonly [number, number, number];
export type Typeface = "serif" | "sans";

/** Lengths are in points. */
export interface Template {
  id: TemplateId;
  label: string;
  page: { width: number; height: number };
  margins: { top: number; right: number; bottom: number; left: number };
  fonts: { body: Typeface; heading: Typeface };
  size: Record<"body" | "h1" | "h2" | "h3" | "h4" | "caption" | "code" | "small", number>;
  /** Line height, as a multiple of the size. */
  leading: number;
  /** Space after a paragraph, as a multiple of the body size. */
  paragraphGap: number;
  color: Record<"ink" | "heading" | "accent" | "muted" | "rule" | "shade" | "link", Rgb>;
  numberHeadings?: boolean;
  headingRule?: boolean;
  coverByDefault?: boolean;
  runningHeader?: boolean;
  pageNumbers?: boolean;
}

export interface OutlineEntry {
  block: BlockOf<"heading">;
  number: string;
  depth: number;
  text: string;
}

const A4 = { width: 595.28, height: 841.89 };
const LETTER = { width: 612, height: 792 };

const inches = (top: number, right: number, bottom: number, left: number) => ({
  top: top * 72,
  right: right * 72,
  bottom: bottom * 72,
  left: left * 72,
});

const TEMPLATES: Record<TemplateId, Template> = {
  report: {
    id: "report",
    label: "Report",
    page: A4,
    margins: inches(1, 1, 1, 1),
    fonts: { body: "serif", heading: "sans" },
    size: { body: 11, h1: 22, h2: 16, h3: 13, h4: 11.5, caption: 9.5, code: 9, small: 9 },
    leading: 1.45,
    paragraphGap: 0.7,
    color: {
      ink: [0.1, 0.1, 0.12],
      heading: [0.09, 0.2, 0.4],
      accent: [0.09, 0.2, 0.4],
      muted: [0.42, 0.42, 0.46],
      rule: [0.78, 0.8, 0.84],
      shade: [0.95, 0.96, 0.98],
      link: [0.07, 0.33, 0.8],
    },
    numberHeadings: true,
    headingRule: true,
    coverByDefault: true,
    runningHeader: true,
    pageNumbers: true,
  },
  grant: {
    id: "grant",
    label: "Grant / Academic",
    page: LETTER,
    margins: inches(0.5, 0.5, 0.6, 0.5),
    fonts: { body: "sans", heading: "sans" },
    size: { body: 11, h1: 14, h2: 12, h3: 11, h4: 11, caption: 10, code: 9, small: 9 },
    leading: 1.2,
    paragraphGap: 0.45,
    color: {
      ink: [0, 0, 0],
      heading: [0, 0, 0],
      accent: [0, 0, 0],
      muted: [0.35, 0.35, 0.35],
      rule: [0.6, 0.6, 0.6],
      shade: [0.94, 0.94, 0.94],
      link: [0, 0, 0.7],
    },
    pageNumbers: true,
  },
  resume: {
    id: "resume",
    label: "Resume",
    page: LETTER,
    margins: inches(0.6, 0.7, 0.6, 0.7),
    fonts: { body: "sans", heading: "sans" },
    size: { body: 10, h1: 22, h2: 12, h3: 10.5, h4: 10, caption: 9, code: 9, small: 9 },
    leading: 1.3,
    paragraphGap: 0.35,
    color: {
      ink: [0.12, 0.12, 0.14],
      heading: [0.1, 0.1, 0.12],
      accent: [0.15, 0.32, 0.55],
      muted: [0.4, 0.4, 0.44],
      rule: [0.7, 0.72, 0.78],
      shade: [0.95, 0.95, 0.97],
      link: [0.15, 0.32, 0.55],
    },
    headingRule: true,
  },
  letter: {
    id: "letter",
    label: "Letter",
    page: A4,
    margins: inches(1, 1.1, 1, 1.1),
    fonts: { body: "serif", heading: "serif" },
    size: { body: 11.5, h1: 16, h2: 13, h3: 12, h4: 11.5, caption: 10, code: 9, small: 9 },
    leading: 1.5,
    paragraphGap: 0.9,
    color: {
      ink: [0.08, 0.08, 0.1],
      heading: [0.08, 0.08, 0.1],
      accent: [0.2, 0.2, 0.25],
      muted: [0.4, 0.4, 0.44],
      rule: [0.75, 0.75, 0.78],
      shade: [0.96, 0.96, 0.97],
      link: [0.07, 0.33, 0.8],
    },
  },
};

export const RUNNING_TITLE_LENGTH = 90;

export const templateFor = (meta: DocumentMeta) => TEMPLATES[meta.template ?? "report"];
export const textWidth = ({ page, margins }: Template) => page.width - margins.left - margins.right;
export const headingSize = ({ size }: Template, level: number) =>
  [size.h1, size.h2, size.h3][level - 1] ?? size.h4;
export const numberPrefix = (entry: OutlineEntry | undefined) => (entry?.number ? `${entry.number}  ` : "");

export function hexColor(color: Rgb): string {
  const digits = color.map((fraction) =>
    Math.round(fraction * 255)
      .toString(16)
      .padStart(2, "0"),
  );
  return digits.join("").toUpperCase();
}

/** A model wrote the address, so only the kinds that the chat itself opens become live hyperlinks. */
export function isLinkable(address: string | undefined): address is string {
  return /^(https?:\/\/|mailto:)/i.test(address ?? "");
}

export function hasCover(meta: DocumentMeta, template: Template): boolean {
  if (!meta.title) return false;
  return meta.cover ?? Boolean(template.coverByDefault && (meta.subtitle || meta.author || meta.date));
}

export function titleHeading({ blocks: [first] }: DocumentModel): BlockOf<"heading"> | undefined {
  return first?.type === "heading" && first.level === 1 ? first : undefined;
}

/** The cover carries the title, so the body does not repeat it. */
export function bodyBlocks(document: DocumentModel, template: Template) {
  return hasCover(document.meta, template) && titleHeading(document)
    ? document.blocks.slice(1)
    : document.blocks;
}

export function documentOutline(document: DocumentModel, template: Template): OutlineEntry[] {
  const title = titleHeading(document);
  const counters = [0, 0, 0];
  return document.blocks.flatMap((block) => {
    if (block.type !== "heading" || block.level > 3 || block === title) return [];
    const depth = Math.max(1, block.level - (title ? 1 : 0));
    counters[depth - 1] = (counters[depth - 1] ?? 0) + 1;
    counters.fill(0, depth);
    const number = template.numberHeadings ? counters.slice(0, depth).join(".") : "";
    return [{ block, number, depth, text: plainText(block.inlines) }];
  });
}
