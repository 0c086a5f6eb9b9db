// The sections and features of a Word, Excel or PowerPoint file, read from its archive.
import { countWords } from "../model";
import { hasSourcesHeading, sectionsOf, type Heading, type OutlineSummary } from "../summary";
import { openZip, type ZipArchive } from "./zip";

export type OfficeKind = "docx" | "xlsx" | "pptx";

const NOTHING: OutlineSummary = { sections: [], tables: 0, pictures: 0, charts: 0, sources: false, words: 0 };
const ENTITIES: Record<string, string> = { amp: "&", lt: "<", gt: ">", quot: '"', apos: "'" };

function decodeEntities(text: string): string {
  return text.replace(/&(?:#(x[\da-f]+|\d+)|(\w+));/gi, (entity, code?: string, name?: string) => {
    if (name) return ENTITIES[name] ?? entity;
    const point = Number(`0${code}`);
    return point <= 0x10ffff ? String.fromCodePoint(point) : entity;
  });
}

/** The inside of each element with this tag; splitting keeps the cost linear on damaged input. */
function elements(xml: string, tag: string): string[] {
  const starts = xml.split(new RegExp(`<${tag}(?=[\\s>])[^<>]*>`)).slice(1);
  return starts.map((rest) => rest.split(`</${tag}>`, 1)[0] ?? "");
}

const count = (xml: string, tags: string) => xml.match(new RegExp(`<(?:${tags})[\\s>/]`, "g"))?.length ?? 0;
const textRuns = (xml: string, tag: string) =>
  decodeEntities(elements(xml, tag).join("")).replace(/\s+/g, " ").trim();

async function summarizeWord(archive: ZipArchive): Promise<OutlineSummary | null> {
  const xml = await archive.readText("word/document.xml");
  if (xml === null) return null;
  const paragraphs = elements(xml, "w:p")
    .map((body) => ({
      style: /<w:pStyle w:val="([^"]*)"/.exec(body)?.[1] ?? "",
      text: textRuns(body, "w:t"),
    }))
    .filter(({ text }) => text);
  const headings = paragraphs.flatMap(({ style, text }): Heading[] => {
    const level = /^Heading ?(\d)$/i.exec(style)?.[1];
    return level ? [{ level: Number(level), text }] : [];
  });
  const titled = paragraphs.find(({ style }) => /^Title$/i.test(style));
  const title = (titled ?? headings.find(({ level }) => level === 1))?.text;
  return {
    title,
    sections: sectionsOf(headings, title),
    tables: count(xml, "w:tbl"),
    pictures: count(xml, "w:drawing|w:pict"),
    charts: 0,
    sources: hasSourcesHeading(headings) || count(xml, "w:hyperlink") >= 2,
    words: paragraphs.reduce((sum, { text }) => sum + countWords(text), 0),
  };
}

async function summarizeWorkbook(archive: ZipArchive): Promise<OutlineSummary | null> {
  const xml = await archive.readText("xl/workbook.xml");
  if (xml === null) return null;
  const sheets = [...xml.matchAll(/<sheet\s[^<>]*?\bname="([^"]*)"/g)];
  return {
    ...NOTHING,
    sections: sheets.map(([, name = ""]) => decodeEntities(name)),
    charts: archive.names.filter((name) => /^xl\/charts\/chart\d+\.xml$/.test(name)).length,
    pictures: archive.names.filter((name) => /^xl\/media\/.+/.test(name)).length,
  };
}

async function summarizeSlides(archive: ZipArchive): Promise<OutlineSummary | null> {
  const slides = archive.names
    .filter((name) => /^ppt\/slides\/slide\d+\.xml$/.test(name))
    .sort((a, b) => a.localeCompare(b, "en", { numeric: true }));
  if (slides.length === 0) return null;
  const summary = { ...NOTHING, sections: new Array<string>() };
  for (const [index, name] of slides.entries()) {
    const xml = (await archive.readText(name)) ?? "";
    const shapes = elements(xml, "p:sp");
    const titleShape = shapes.find((shape) => /<p:ph\s[^<>]*type="(title|ctrTitle)"/.test(shape));
    summary.sections.push(textRuns(titleShape ?? shapes[0] ?? "", "a:t") || `Slide ${index + 1}`);
    summary.pictures += count(xml, "p:pic");
  }
  return summary;
}

const READERS = { docx: summarizeWord, xlsx: summarizeWorkbook, pptx: summarizeSlides };

export async function summarizeOfficeFile(bytes: Uint8Array<ArrayBuffer>, kind: OfficeKind) {
  const archive = openZip(bytes);
  return archive && READERS[kind](archive);
}
