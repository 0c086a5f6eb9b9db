// Writes the blocks of a document as Word paragraphs and tables.
import {
  AlignmentType,
  Bookmark,
  BorderStyle,
  ExternalHyperlink,
  ImageRun,
  InternalHyperlink,
  PageBreak,
  Paragraph,
  ShadingType,
  Table,
  TableBorders,
  TableCell,
  TableRow,
  TextRun,
  WidthType,
  type IBorderOptions,
  type IRunOptions,
  type ParagraphChild,
} from "docx";
import {
  CALLOUT_LABELS,
  type Block,
  type BlockOf,
  type CalloutKind,
  type DocumentModel,
  type FigureBlock,
  type Figures,
  type Inline,
} from "../model";
import {
  documentOutline,
  hexColor,
  isLinkable,
  numberPrefix,
  textWidth,
  titleHeading,
  type OutlineEntry,
  type Template,
} from "./templates";

export const NUMBERED_LIST = "numbered";

const FONT_NAMES = { sans: "Arial", serif: "Georgia", mono: "Consolas" };
const FULL_WIDTH = { size: 100, type: WidthType.PERCENTAGE };
const CALLOUT_COLORS: Record<CalloutKind, { bar: string; fill: string }> = {
  note: { bar: "1A66CC", fill: "EAF3FF" },
  tip: { bar: "0D8C59", fill: "E6F7EE" },
  warning: { bar: "CC730D", fill: "FFF5E0" },
  important: { bar: "BF2633", fill: "FDEBED" },
};

export const twips = (points: number) => Math.round(points * 20);
export const halfPoints = (points: number) => Math.round(points * 2);
const shaded = (fill: string) => ({ type: ShadingType.CLEAR, fill });
const spacer = (after: number) => new Paragraph({ spacing: { after } });

export function wordFont(face: keyof typeof FONT_NAMES) {
  const name = FONT_NAMES[face];
  return { ascii: name, hAnsi: name, eastAsia: name, cs: "Nirmala UI" };
}

export function border(size: number, color: string, space?: number): IBorderOptions {
  return { style: BorderStyle.SINGLE, size, color, space };
}

/** Word refuses a file whose XML holds control characters. */
export function wordText(text: string): string {
  return text.replace(/[^\P{Cc}\t\n]/gu, "");
}

export class WordBlockWriter {
  private readonly outline: OutlineEntry[];
  private listsWritten = 0;

  constructor(
    private readonly document: DocumentModel,
    private readonly template: Template,
    private readonly figures: Figures,
  ) {
    this.outline = documentOutline(document, template);
  }

  write(block: Block): (Paragraph | Table)[] {
    switch (block.type) {
      case "heading":
        return [this.heading(block)];
      case "paragraph":
        return [new Paragraph({ children: this.runs(block.inlines), spacing: { after: this.gap } })];
      case "quote":
        return [this.quote(block.inlines)];
      case "callout":
        return [this.callout(block), spacer(100)];
      case "code":
        return this.code(block.text);
      case "rule":
        return [
          new Paragraph({ border: { bottom: border(6, this.color("rule"), 1) }, spacing: { after: 140 } }),
        ];
      case "table":
        return [this.table(block), spacer(120)];
      case "list":
        return this.list(block);
      case "chart":
      case "diagram":
      case "image":
        return this.figure(block);
      case "pagebreak":
        return [new Paragraph({ children: [new PageBreak()] })];
      case "toc":
        return this.contents();
    }
  }

  private get gap() {
    return twips(this.template.size.body * this.template.paragraphGap);
  }

  private color(name: keyof Template["color"]) {
    return hexColor(this.template.color[name]);
  }

  private runs(inlines: Inline[], base: IRunOptions = {}): ParagraphChild[] {
    return inlines.flatMap(({ text, bold, italic, code, href }): ParagraphChild[] => {
      const style: IRunOptions = {
        ...base,
        ...(bold && { bold }),
        ...(italic && { italics: true }),
        ...(code && { font: wordFont("mono"), shading: shaded(this.color("shade")) }),
        ...(href !== undefined && { color: this.color("link"), underline: {} }),
      };
      const lines = wordText(text).split("\n");
      const children = lines.map(
        (line, index) => new TextRun({ ...style, text: line, break: index > 0 ? 1 : 0 }),
      );
      return isLinkable(href) ? [new ExternalHyperlink({ link: href, children })] : children;
    });
  }

  private heading(block: BlockOf<"heading">): Paragraph {
    const index = this.outline.findIndex((entry) => entry.block === block);
    const prefix = numberPrefix(this.outline[index]);
    const children = this.runs(prefix ? [{ text: prefix }, ...block.inlines] : block.inlines);
    return new Paragraph({
      style: `Heading${block.level}`,
      keepNext: true,
      ...(block === titleHeading(this.document) && { spacing: { before: 0, after: 160 } }),
      children: index < 0 ? children : [new Bookmark({ id: `section_${index + 1}`, children })],
    });
  }

  private quote(inlines: Inline[]): Paragraph {
    return new Paragraph({
      children: this.runs(inlines, { italics: true, color: this.color("muted") }),
      indent: { left: 480 },
      border: { left: border(12, this.color("rule"), 8) },
      spacing: { after: this.gap },
    });
  }

  private callout({ kind, inlines }: BlockOf<"callout">): Table {
    const { bar, fill } = CALLOUT_COLORS[kind];
    const label = new TextRun({ text: CALLOUT_LABELS[kind], bold: true, color: bar });
    const cell = new TableCell({
      borders: { left: border(24, bar) },
      shading: shaded(fill),
      margins: { top: 100, bottom: 100, left: 160, right: 140 },
      children: [
        new Paragraph({ children: [label], spacing: { after: 40 } }),
        new Paragraph({ children: this.runs(inlines) }),
      ],
    });
    return new Table({
      width: FULL_WIDTH,
      columnWidths: [twips(textWidth(this.template))],
      borders: TableBorders.NONE,
      rows: [new TableRow({ children: [cell] })],
    });
  }

  private code(text: string): Paragraph[] {
    const style = { font: wordFont("mono"), size: halfPoints(this.template.size.code) };
    return text.split("\n").map(
      (line) =>
        new Paragraph({
          children: this.runs([{ text: line || " " }], style),
          shading: shaded(this.color("shade")),
          spacing: { after: 0 },
        }),
    );
  }

  private table({ header, rows }: BlockOf<"table">): Table {
    const columns = Math.max(header.length, ...rows.map((row) => row.length));
    const size = halfPoints(Math.min(10, this.template.size.body));
    const line = border(4, this.color("rule"));
    const cell = (inlines: Inline[], isHeader: boolean) =>
      new TableCell({
        borders: { top: line, bottom: line, left: line, right: line },
        margins: { top: 60, bottom: 60, left: 100, right: 100 },
        ...(isHeader && { shading: shaded(this.color("shade")) }),
        children: [new Paragraph({ children: this.runs(inlines, { size, bold: isHeader }) })],
      });
    const row = (cells: Inline[][], index: number) =>
      new TableRow({
        cantSplit: true,
        ...(index === 0 && { tableHeader: true }),
        children: Array.from({ length: columns }, (_, column) => cell(cells[column] ?? [], index === 0)),
      });
    return new Table({
      width: FULL_WIDTH,
      columnWidths: new Array<number>(columns).fill(twips(textWidth(this.template) / columns)),
      rows: [header, ...rows].map(row),
    });
  }

  private list({ items }: BlockOf<"list">): Paragraph[] {
    // Each list gets its own instance of the numbering, or it would continue the one before.
    const instance = ++this.listsWritten;
    return items.map(
      ({ ordered, depth: level, inlines }) =>
        new Paragraph({
          children: this.runs(inlines),
          spacing: { after: 60 },
          ...(ordered ? { numbering: { reference: NUMBERED_LIST, level, instance } } : { bullet: { level } }),
        }),
    );
  }

  private figure(block: FigureBlock): Paragraph[] {
    const image = this.figures.get(block);
    const captions = [block.caption, image?.credit ? [{ text: image.credit }] : undefined]
      .filter((inlines) => inlines !== undefined)
      .map((inlines) => this.caption(inlines));
    if (!image) {
      if (block.type === "image") return [];
      return [...(block.type === "diagram" ? this.code(block.source) : []), ...captions];
    }
    const width = Math.min(Math.max(image.naturalWidth, 320), (textWidth(this.template) * 96) / 72, 620);
    const picture = new ImageRun({
      type: image.format === "jpeg" ? "jpg" : "png",
      data: image.png,
      transformation: { width: Math.round(width), height: Math.round((width * image.height) / image.width) },
    });
    const placement = {
      alignment: AlignmentType.CENTER,
      keepNext: captions.length > 0,
      spacing: { before: 120 },
    };
    return [new Paragraph({ ...placement, children: [picture] }), ...captions];
  }

  private caption(inlines: Inline[]): Paragraph {
    const style = { italics: true, size: halfPoints(this.template.size.caption), color: this.color("muted") };
    return new Paragraph({
      children: this.runs(inlines, style),
      alignment: AlignmentType.CENTER,
      spacing: { before: 60, after: this.gap },
    });
  }

  private contents(): Paragraph[] {
    const entries = this.outline.map((entry, index) => {
      const style = { bold: entry.depth === 1, color: this.color("ink") };
      const children = this.runs([{ text: numberPrefix(entry) + entry.text }], style);
      return new Paragraph({
        children: [new InternalHyperlink({ anchor: `section_${index + 1}`, children })],
        indent: { left: twips(14 * (entry.depth - 1)) },
        spacing: { after: 40 },
      });
    });
    return [new Paragraph({ text: "Contents", style: "Heading2" }), ...entries];
  }
}
