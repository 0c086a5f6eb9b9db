// Lays a whole document out: cover, body, contents, running header and page numbers.
import type { Block, BlockOf, DocumentModel, Figures } from "../../model";
import {
  bodyBlocks,
  documentOutline,
  hasCover,
  headingSize,
  numberPrefix,
  RUNNING_TITLE_LENGTH,
  templateFor,
  titleHeading,
  type OutlineEntry,
} from "../templates";
import { drawCallout, drawCode, drawFigure, drawList, drawQuote, drawRule } from "./blocks";
import type { FontStacks } from "./fonts";
import { BASELINE, Sheet, type Page } from "./sheet";
import { drawTable } from "./table";
import { cleanText, Typesetter, widthOf, type TextStyle } from "./typesetter";

const PAGE_NUMBER_COLUMN = 36;

/** The place kept in the contents for a heading's page number, which is known only at the end. */
interface NumberSlot {
  heading: Block;
  page: Page;
  baseline: number;
  style: TextStyle;
}

class DocumentLayout {
  private readonly sheet: Sheet;
  private readonly outline: OutlineEntry[];
  private readonly headingPages = new Map<Block, number>();
  private readonly numberSlots: NumberSlot[] = [];

  constructor(
    private readonly document: DocumentModel,
    private readonly title: string,
    private readonly figures: Figures,
    stacks: FontStacks,
  ) {
    const template = templateFor(document.meta);
    this.sheet = new Sheet(template, new Typesetter(stacks, template.color.link));
    this.outline = documentOutline(document, template);
  }

  run(): Page[] {
    const { sheet, document } = this;
    const covered = hasCover(document.meta, sheet.template);
    if (covered) this.drawCover();
    sheet.startPage();
    for (const block of bodyBlocks(document, sheet.template)) this.drawBlock(block);
    this.fillContents();
    for (const [index, page] of sheet.pages.entries()) {
      sheet.page = page;
      if (sheet.template.pageNumbers && !(covered && index === 0)) this.drawPageNumber(index + 1);
      if (sheet.template.runningHeader && index > 0) this.drawRunningHeader();
    }
    return sheet.pages;
  }

  private drawBlock(block: Block): void {
    const { sheet } = this;
    switch (block.type) {
      case "heading":
        return this.drawHeading(block);
      case "paragraph":
        sheet.paragraph(block.inlines, sheet.body);
        sheet.y -= sheet.gap;
        return;
      case "list":
        return drawList(sheet, block);
      case "quote":
        return drawQuote(sheet, block);
      case "callout":
        return drawCallout(sheet, block);
      case "code":
        return drawCode(sheet, block.text);
      case "rule":
        return drawRule(sheet);
      case "table":
        return drawTable(sheet, block);
      case "chart":
      case "diagram":
      case "image":
        return drawFigure(sheet, block, this.figures.get(block));
      case "pagebreak":
        return sheet.startPage();
      case "toc":
        return this.drawContents();
    }
  }

  private drawHeading(block: BlockOf<"heading">) {
    const { sheet } = this;
    const size = headingSize(sheet.template, block.level);
    const spaceBefore = block === titleHeading(this.document) ? 0.1 : block.level === 1 ? 0.9 : 0.7;
    const prefix = numberPrefix(this.outline.find((entry) => entry.block === block));
    const ruled = block.level === 1 && sheet.template.headingRule;
    const spaceAfter = 0.25 * size + (ruled ? 7 : 0);
    sheet.y -= spaceBefore * size;
    sheet.paragraph([{ text: prefix }, ...block.inlines], sheet.headingStyle(size), {
      keepWith: spaceAfter + 2 * sheet.lineHeight(),
    });
    this.headingPages.set(block, sheet.pages.length);
    if (ruled) sheet.rule(sheet.y - 1, 0.9, sheet.template.color.accent);
    sheet.y -= spaceAfter;
  }

  private drawContents() {
    const { sheet } = this;
    const keepWith = 2 * sheet.lineHeight();
    sheet.paragraph([{ text: "Contents" }], sheet.headingStyle(sheet.template.size.h2), { keepWith });
    sheet.y -= 4;
    for (const entry of this.outline) {
      const style = { ...sheet.body, bold: entry.depth === 1 };
      const indent = 14 * (entry.depth - 1);
      const width = sheet.width - indent - PAGE_NUMBER_COLUMN;
      sheet.flow(sheet.typesetter.lines([{ text: numberPrefix(entry) + entry.text }], style, width), style, {
        indent,
      });
      const baseline = sheet.y + (1 - BASELINE) * sheet.lineHeight();
      this.numberSlots.push({ heading: entry.block, page: sheet.page, baseline, style });
    }
    sheet.y -= sheet.gap;
  }

  private fillContents() {
    const { sheet } = this;
    for (const { heading, page, baseline, style } of this.numberSlots) {
      const number = sheet.typesetter.segments(String(this.headingPages.get(heading)), style);
      sheet.page = page;
      sheet.text(number, sheet.left + sheet.width - widthOf(number), baseline);
    }
  }

  private drawCover() {
    const { sheet } = this;
    const { page, margins, size, color } = sheet.template;
    const { subtitle = "", author = "", date = "" } = this.document.meta;
    sheet.startPage();
    sheet.y = 0.62 * page.height;
    sheet.fill({ x: sheet.left, y: sheet.y + 24, width: 54, height: 4 }, color.accent);
    sheet.paragraph([{ text: this.title }], sheet.headingStyle(1.5 * size.h1));
    sheet.y -= 8;
    sheet.paragraph([{ text: subtitle }], {
      ...sheet.headingStyle(size.h2),
      bold: false,
      color: color.muted,
    });
    sheet.y = margins.bottom + 90;
    sheet.paragraph([{ text: author }], { ...sheet.body, bold: true, size: size.body + 1 });
    sheet.paragraph([{ text: date }], { ...sheet.body, color: color.muted });
  }

  private smallText(text: string) {
    const { size, color } = this.sheet.template;
    return this.sheet.typesetter.segments(text, { face: "sans", size: size.small, color: color.muted });
  }

  private drawPageNumber(number: number) {
    const { page, margins } = this.sheet.template;
    const line = this.smallText(`${number} / ${this.sheet.pages.length}`);
    this.sheet.text(line, (page.width - widthOf(line)) / 2, 0.45 * margins.bottom);
  }

  private drawRunningHeader() {
    const { page, margins, color } = this.sheet.template;
    const baseline = page.height - 0.55 * margins.top;
    this.sheet.text(
      this.smallText(cleanText(this.title).slice(0, RUNNING_TITLE_LENGTH)),
      margins.left,
      baseline,
    );
    this.sheet.rule(baseline - 5, 0.5, color.rule);
  }
}

export function layOutDocument(document: DocumentModel, title: string, figures: Figures, stacks: FontStacks) {
  return new DocumentLayout(document, title, figures, stacks).run();
}
