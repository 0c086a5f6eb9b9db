import {
  AlignmentType,
  Document,
  Footer,
  Header,
  LevelFormat,
  LineRuleType,
  Packer,
  PageNumber,
  Paragraph,
  TextRun,
  type IRunOptions,
  type ISectionOptions,
} from "docx";
import type { DocumentMeta, DocumentModel, Figures } from "../model";
import { border, halfPoints, NUMBERED_LIST, twips, WordBlockWriter, wordFont, wordText } from "./docx-blocks";
import {
  bodyBlocks,
  hasCover,
  headingSize,
  hexColor,
  RUNNING_TITLE_LENGTH,
  templateFor,
  type Template,
} from "./templates";

const SINGLE_LINE = 240;

const LIST_LEVELS = [0, 1, 2, 3].map((level) => ({
  level,
  format: LevelFormat.DECIMAL,
  text: `%${level + 1}.`,
  style: { paragraph: { indent: { left: 540 + 360 * level, hanging: 360 } } },
}));

function defaultStyles(template: Template) {
  const { fonts, size, color, leading } = template;
  const heading = (level: number) => {
    const points = headingSize(template, level);
    return {
      run: {
        font: wordFont(fonts.heading),
        size: halfPoints(points),
        bold: true,
        color: hexColor(color.heading),
      },
      paragraph: {
        outlineLevel: level - 1,
        spacing: { before: twips(points * 0.7), after: twips(points * 0.3), line: SINGLE_LINE },
      },
    };
  };
  return {
    document: {
      run: { font: wordFont(fonts.body), size: halfPoints(size.body), color: hexColor(color.ink) },
      paragraph: { spacing: { line: Math.round(SINGLE_LINE * leading), lineRule: LineRuleType.AUTO } },
    },
    ...Object.fromEntries([1, 2, 3, 4, 5, 6].map((level) => [`heading${level}`, heading(level)])),
  };
}

function pageSetup({ page, margins }: Template): ISectionOptions["properties"] {
  const margin = Object.fromEntries(Object.entries(margins).map(([side, points]) => [side, twips(points)]));
  return { page: { size: { width: twips(page.width), height: twips(page.height) }, margin } };
}

function cover(meta: DocumentMeta, title: string, { page, fonts, size, color }: Template): Paragraph[] {
  const font = wordFont(fonts.heading);
  const muted = hexColor(color.muted);
  const run = (text = "", style: IRunOptions) => [new TextRun({ ...style, text: wordText(text) })];
  return [
    new Paragraph({ spacing: { before: twips(page.height * 0.18) } }),
    new Paragraph({
      children: run(title, {
        font,
        size: halfPoints(size.h1 * 1.5),
        bold: true,
        color: hexColor(color.heading),
      }),
      border: { top: border(24, hexColor(color.accent), 12) },
      spacing: { after: 160 },
    }),
    new Paragraph({
      children: run(meta.subtitle, { font, size: halfPoints(size.h2), color: muted }),
      spacing: { after: twips(page.height * 0.22) },
    }),
    new Paragraph({ children: run(meta.author, { bold: true, size: halfPoints(size.body + 1) }) }),
    new Paragraph({ children: run(meta.date, { color: muted }) }),
  ];
}

function pageFurniture(title: string, template: Template): Pick<ISectionOptions, "headers" | "footers"> {
  const small = { size: halfPoints(template.size.small), color: hexColor(template.color.muted) };
  const runningTitle = new Paragraph({
    children: [new TextRun({ ...small, text: wordText(title).slice(0, RUNNING_TITLE_LENGTH) })],
    border: { bottom: border(4, hexColor(template.color.rule), 4) },
  });
  const pageNumber = new Paragraph({
    children: [new TextRun({ ...small, children: [PageNumber.CURRENT, " / ", PageNumber.TOTAL_PAGES] })],
    alignment: AlignmentType.CENTER,
  });
  return {
    ...(template.runningHeader && { headers: { default: new Header({ children: [runningTitle] }) } }),
    ...(template.pageNumbers && { footers: { default: new Footer({ children: [pageNumber] }) } }),
  };
}

/** Answers the .docx file in base64. */
export function buildDocx(document: DocumentModel, title: string, figures: Figures): Promise<string> {
  const { meta } = document;
  const template = templateFor(meta);
  const writer = new WordBlockWriter(document, template, figures);
  const properties = pageSetup(template);
  const body = bodyBlocks(document, template).flatMap((block) => writer.write(block));
  const file = new Document({
    title: wordText(title),
    creator: wordText(meta.author ?? "Zuvo"),
    styles: { default: defaultStyles(template) },
    numbering: { config: [{ reference: NUMBERED_LIST, levels: LIST_LEVELS }] },
    sections: [
      ...(hasCover(meta, template) ? [{ properties, children: cover(meta, title, template) }] : []),
      { properties, ...pageFurniture(title, template), children: body },
    ],
  });
  return Packer.toBase64String(file);
}
