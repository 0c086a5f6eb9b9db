// Breaks styled text into measured words and lines.
import type { Inline } from "../../model";
import type { Rgb } from "../templates";
import type { FontFile, FontStacks, FontStyle } from "./fonts";

export interface TextStyle extends FontStyle {
  size: number;
  color: Rgb;
}

/** Neighbouring characters of one font and style. */
export interface Segment {
  text: string;
  font: FontFile;
  size: number;
  color: Rgb;
  width: number;
  underline?: boolean;
}

export interface Word {
  segments: Segment[];
  /** The space that stood before the word, if any. */
  space: Segment[];
  breakBefore: boolean;
}

export type Line = Segment[];

const JOINERS = /[\u200C\u200D]/;
const STAND_INS: [RegExp, string][] = [
  [/[\u200B\u200E\u200F\u2060\uFEFF]/g, ""],
  [/[\u00A0\u2007\u202F]/g, " "],
  [/[→➔➜➡]/g, "->"],
  [/←/g, "<-"],
  [/↔/g, "<->"],
  [/≥/g, ">="],
  [/≤/g, "<="],
  [/≠/g, "!="],
  [/[✓✔☑]/g, "v"],
  [/[✗✘☒]/g, "x"],
];

/** Spells out the symbols that the embedded fonts lack. */
export const cleanText = (text: string) =>
  STAND_INS.reduce((done, [from, to]) => done.replace(from, to), text);
export const widthOf = (segments: Segment[]) => segments.reduce((sum, { width }) => sum + width, 0);

function cutToFit(segments: Segment[], width: number): Line[] {
  const lines: Line[] = [];
  let line: Line = [];
  for (const segment of segments) {
    const piece = (text: string) => ({ ...segment, text, width: segment.font.widthOf(text, segment.size) });
    let text = "";
    for (const character of segment.text) {
      if ((text || line.length > 0) && widthOf(line) + piece(text + character).width > width) {
        lines.push(text ? [...line, piece(text)] : line);
        [line, text] = [[], ""];
      }
      text += character;
    }
    line.push(piece(text));
  }
  return [...lines, line];
}

export function breakLines(words: Word[], width: number): Line[] {
  // Columns are sized from these same widths, so rounding must not push a word over.
  const limit = width + 0.01;
  const lines: Line[] = [];
  for (const { segments, space, breakBefore } of words) {
    const line = lines.at(-1);
    if (line && !breakBefore && widthOf(line) + widthOf(space) + widthOf(segments) <= limit) {
      line.push(...space, ...segments);
    } else {
      lines.push(...(widthOf(segments) > limit ? cutToFit(segments, limit) : [[...segments]]));
    }
  }
  return lines;
}

export class Typesetter {
  constructor(
    private readonly stacks: FontStacks,
    private readonly linkColor: Rgb,
  ) {}

  /** One unbroken stretch of text. Characters that no font has are dropped. */
  segments(text: string, style: TextStyle): Segment[] {
    const stack = this.stacks(style);
    const stretches: { text: string; font: FontFile }[] = [];
    for (const character of cleanText(text).replace(/[\n\r\t]/g, "")) {
      const current = stretches.at(-1);
      const font = JOINERS.test(character) ? current?.font : stack.find((file) => file.has(character));
      if (current && current.font === font) current.text += character;
      else if (font) stretches.push({ text: character, font });
    }
    const { size, color } = style;
    return stretches.map((stretch) => ({
      ...stretch,
      size,
      color,
      width: stretch.font.widthOf(stretch.text, size),
    }));
  }

  words(inlines: Inline[], base: TextStyle): Word[] {
    const words: Word[] = [];
    const space = this.segments(" ", base);
    let gap = "";
    for (const run of inlines) {
      const style = this.styleOf(run, base);
      const underline = run.href !== undefined;
      for (const token of cleanText(run.text).match(/\s+|\S+/g) ?? []) {
        if (!token.trim()) {
          gap += token;
          continue;
        }
        const segments = this.segments(token, style).map((segment) => ({ ...segment, underline }));
        const last = words.at(-1);
        // Without white space between them two runs are one word, such as a bold word and its comma.
        if (last && !gap) last.segments.push(...segments);
        else words.push({ segments, space, breakBefore: gap.includes("\n") });
        gap = "";
      }
    }
    return words;
  }

  lines(inlines: Inline[], style: TextStyle, width: number): Line[] {
    return breakLines(this.words(inlines, style), width);
  }

  private styleOf(run: Inline, base: TextStyle): TextStyle {
    return {
      face: run.code ? "mono" : base.face,
      size: run.code ? base.size * 0.92 : base.size,
      bold: base.bold || run.bold,
      italic: base.italic || run.italic,
      color: run.href === undefined ? base.color : this.linkColor,
    };
  }
}
