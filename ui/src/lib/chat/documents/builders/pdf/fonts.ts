// The fonts that PDFs embed. Each is split by script, so a style is a stack of files.
// The shaper for Indic scripts in fontkit expects this global.
import "regenerator-runtime/runtime";
import fontkit, { type Font } from "@pdf-lib/fontkit";
import type { Typeface } from "../templates";

export interface FontStyle {
  face: Typeface | "mono";
  bold?: boolean;
  italic?: boolean;
}

export class FontFile {
  private readonly font: Font;
  private readonly widths = new Map<string, number>();

  constructor(readonly bytes: Uint8Array) {
    this.font = fontkit.create(bytes);
  }

  has(character: string): boolean {
    return this.font.hasGlyphForCodePoint(character.codePointAt(0) ?? 0);
  }

  /** Where each glyph of the shaped text stands, from the text's start. */
  glyphOffsets(text: string, size: number): { x: number; y: number }[] {
    const scale = size / this.font.unitsPerEm;
    let pen = 0;
    return this.font.layout(text).positions.map(({ xAdvance, xOffset, yOffset }) => {
      pen += xAdvance;
      return { x: (pen - xAdvance + xOffset) * scale, y: yOffset * scale };
    });
  }

  /** Shaping is the dearest step of a layout, and words repeat. */
  widthOf(text: string, size: number): number {
    let width = this.widths.get(text);
    if (width === undefined) {
      width = this.font.layout(text).glyphs.reduce((sum, glyph) => sum + glyph.advanceWidth, 0);
      this.widths.set(text, width);
    }
    return (width * size) / this.font.unitsPerEm;
  }
}

export type FontStacks = (style: FontStyle) => FontFile[];

function stackFileNames({ face, bold, italic }: FontStyle): string[] {
  const weight = bold ? 700 : 400;
  if (face === "mono") {
    return [`noto-sans-mono-latin-${weight}-normal.woff`, ...stackFileNames({ face: "sans", bold, italic })];
  }
  const slant = italic ? "italic" : "normal";
  return [
    ...["latin", "latin-ext", "greek"].map((subset) => `noto-${face}-${subset}-${weight}-${slant}.woff`),
    `noto-sans-bengali-bengali-${weight}-normal.woff`,
  ];
}

/** Every file of every stack; the build puts them under /fonts/. */
const FONT_FILE_NAMES = [
  ...new Set(
    (["sans", "serif", "mono"] as const).flatMap((face) =>
      [false, true].flatMap((bold) =>
        [false, true].flatMap((italic) => stackFileNames({ face, bold, italic })),
      ),
    ),
  ),
];

const fetched = new Map<string, Uint8Array>();

async function loadFont(file: string): Promise<[string, FontFile]> {
  let bytes = fetched.get(file);
  if (!bytes) {
    const response = await fetch(`/fonts/${file}`);
    if (!response.ok) throw new Error(`Could not load the font ${file} (${response.status}).`);
    bytes = new Uint8Array(await response.arrayBuffer());
    fetched.set(file, bytes);
  }
  return [file, new FontFile(bytes)];
}

export async function loadFontStacks(): Promise<FontStacks> {
  const files = new Map(await Promise.all(FONT_FILE_NAMES.map(loadFont)));
  return (style) => stackFileNames(style).flatMap((name) => files.get(name) ?? []);
}
