// Paints laid-out pages into a PDF, embedding only the fonts and images that they use.
import fontkit from "@pdf-lib/fontkit";
import {
  beginText,
  endText,
  PDFDocument,
  PDFHexString,
  rgb,
  setFillingColor,
  setFontAndSize,
  setTextMatrix,
  showText,
  type PDFFont,
  type PDFImage,
  type PDFPage,
} from "pdf-lib";
import type { DocumentModel, FigureImage, Figures } from "../../model";
import { templateFor } from "../templates";
import { loadFontStacks, type FontFile } from "./fonts";
import { layOutDocument } from "./layout";
import type { Mark, Page } from "./sheet";

/** Joins text that simply continues, so that a line is one drawing and reads back as one. */
function joinText(marks: Page): Page {
  const joined: Page = [];
  for (const mark of marks) {
    const last = joined.at(-1);
    if (mark.kind === "text" && last?.kind === "text" && continues(last, mark)) {
      const { text, width } = mark.segment;
      const segment = { ...last.segment, text: last.segment.text + text, width: last.segment.width + width };
      joined[joined.length - 1] = { ...last, segment };
    } else {
      joined.push(mark);
    }
  }
  return joined;
}

function continues(first: Mark & { kind: "text" }, next: Mark & { kind: "text" }): boolean {
  const sameLook = (["font", "size", "color"] as const).every(
    (key) => first.segment[key] === next.segment[key],
  );
  return sameLook && first.y === next.y && Math.abs(first.x + first.segment.width - next.x) < 0.01;
}

class Painter {
  private readonly fonts = new Map<FontFile, PDFFont>();
  private readonly images = new Map<FigureImage, PDFImage>();

  constructor(private readonly pdf: PDFDocument) {}

  async paint(page: PDFPage, mark: Mark) {
    switch (mark.kind) {
      case "text":
        return this.text(page, mark);
      case "box":
        return page.drawRectangle({
          ...mark.box,
          ...(mark.fill && { color: rgb(...mark.fill) }),
          ...(mark.border && { borderColor: rgb(...mark.border), borderWidth: 0.5 }),
        });
      case "image":
        return page.drawImage(await this.image(mark.image), mark.box);
    }
  }

  private async text(
    page: PDFPage,
    { x, y, segment: { text, font: file, size, color } }: Mark & { kind: "text" },
  ) {
    const font = await this.font(file);
    if (!/\p{M}/u.test(text)) return page.drawText(text, { x, y, size, font, color: rgb(...color) });
    // The library sets glyphs side by side, which would put a combining mark under the next letter.
    const glyphs = font.encodeText(text).asString().match(/.{4}/g) ?? [];
    const placed = file
      .glyphOffsets(text, size)
      .flatMap((offset, index) => [
        setTextMatrix(1, 0, 0, 1, x + offset.x, y + offset.y),
        showText(PDFHexString.of(glyphs[index] ?? "")),
      ]);
    const key = page.node.newFontDictionary(font.name, font.ref);
    page.pushOperators(
      beginText(),
      setFillingColor(rgb(...color)),
      setFontAndSize(key, size),
      ...placed,
      endText(),
    );
  }

  private async font(file: FontFile) {
    const font = this.fonts.get(file) ?? (await this.pdf.embedFont(file.bytes, { subset: true }));
    this.fonts.set(file, font);
    return font;
  }

  private async image(figure: FigureImage) {
    const embed = () =>
      figure.format === "jpeg" ? this.pdf.embedJpg(figure.png) : this.pdf.embedPng(figure.png);
    const image = this.images.get(figure) ?? (await embed());
    this.images.set(figure, image);
    return image;
  }
}

export async function buildPdf(document: DocumentModel, title: string, figures: Figures) {
  const pages = layOutDocument(document, title, figures, await loadFontStacks());
  const pdf = await PDFDocument.create({ updateMetadata: false });
  pdf.registerFontkit(fontkit);
  pdf.setTitle(title);
  if (document.meta.author) pdf.setAuthor(document.meta.author);
  pdf.setCreator("Zuvo");
  pdf.setProducer("Zuvo");

  const { width, height } = templateFor(document.meta).page;
  const painter = new Painter(pdf);
  for (const marks of pages) {
    const page = pdf.addPage([width, height]);
    for (const mark of joinText(marks)) await painter.paint(page, mark);
  }
  return { base64: await pdf.saveAsBase64(), pages: pages.length };
}
