// Lists, quotes, callouts, code and figures on the page.
import {
  CALLOUT_LABELS,
  type BlockOf,
  type CalloutKind,
  type FigureBlock,
  type FigureImage,
} from "../../model";
import type { Rgb } from "../templates";
import { BASELINE, type Sheet } from "./sheet";
import { cleanText, widthOf, type TextStyle } from "./typesetter";

const CALLOUT_COLORS: Record<CalloutKind, { bar: Rgb; fill: Rgb }> = {
  note: { bar: [0.1, 0.4, 0.8], fill: [0.92, 0.96, 1] },
  tip: { bar: [0.05, 0.55, 0.35], fill: [0.9, 0.97, 0.93] },
  warning: { bar: [0.8, 0.45, 0.05], fill: [1, 0.96, 0.88] },
  important: { bar: [0.75, 0.15, 0.2], fill: [0.99, 0.92, 0.93] },
};

export function drawList(sheet: Sheet, { items }: BlockOf<"list">) {
  const { body, typesetter } = sheet;
  for (const { depth, ordered, number, inlines } of items) {
    const markerIndent = 4 + 18 * depth;
    const indent = markerIndent + 16;
    const lines = typesetter.lines(inlines, body, sheet.width - indent);
    sheet.require(sheet.lineHeight() * (lines.length > 1 ? 2 : 1));
    const marker = typesetter.segments(ordered ? `${number}.` : depth === 0 ? "•" : "–", body);
    // A long number grows into the margin rather than into its text.
    const markerX = sheet.left + Math.min(markerIndent, indent - widthOf(marker) - 3);
    sheet.text(marker, markerX, sheet.y - sheet.lineHeight() * BASELINE);
    sheet.flow(lines.length > 0 ? lines : [[]], body, { indent });
    sheet.y -= 0.18 * body.size;
  }
  sheet.y -= 0.6 * sheet.gap;
}

export function drawQuote(sheet: Sheet, { inlines }: BlockOf<"quote">) {
  const { color } = sheet.template;
  sheet.require(2 * sheet.lineHeight());
  const { page, y: top } = sheet;
  sheet.paragraph(inlines, { ...sheet.body, italic: true, color: color.muted }, { indent: 16 });
  if (sheet.page === page)
    sheet.fill({ x: sheet.left + 4, y: sheet.y, width: 2, height: top - sheet.y }, color.rule);
  sheet.y -= sheet.gap;
}

export function drawCallout(sheet: Sheet, { kind, inlines }: BlockOf<"callout">) {
  const { bar, fill } = CALLOUT_COLORS[kind];
  const padding = 9;
  const label = sheet.typesetter.segments(CALLOUT_LABELS[kind], { ...sheet.body, bold: true, color: bar });
  const lines = [label, ...sheet.typesetter.lines(inlines, sheet.body, sheet.width - 24)];
  const heightOf = (count: number) => sheet.lineHeight() * count + 2 * padding;
  sheet.require(Math.min(heightOf(lines.length), sheet.template.page.height / 2));
  while (lines.length > 0) {
    const fitting = lines.splice(
      0,
      Math.max(1, Math.floor((sheet.room - 2 * padding) / sheet.lineHeight() + 1e-6)),
    );
    const box = { x: sheet.left, y: sheet.y - heightOf(fitting.length), height: heightOf(fitting.length) };
    sheet.fill({ ...box, width: sheet.width }, fill);
    sheet.fill({ ...box, width: 3.5 }, bar);
    sheet.y -= padding;
    sheet.flow(fitting, sheet.body, { indent: 15 });
    sheet.y -= padding;
    if (lines.length > 0) sheet.startPage();
  }
  sheet.y -= sheet.gap;
}

export function drawCode(sheet: Sheet, text: string) {
  const style: TextStyle = { ...sheet.body, face: "mono", size: sheet.template.size.code };
  const height = 1.4 * style.size;
  const perLine = Math.max(
    10,
    Math.floor((sheet.width - 16) / widthOf(sheet.typesetter.segments("M", style))),
  );
  const wrapped = new RegExp(`.{1,${perLine}}`, "gu");
  const lines = cleanText(text).replaceAll("\t", "    ").split("\n");
  for (const line of lines.flatMap((whole) => whole.match(wrapped) ?? [""])) {
    sheet.require(height);
    sheet.fill(
      { x: sheet.left, y: sheet.y - height, width: sheet.width, height },
      sheet.template.color.shade,
    );
    sheet.text(sheet.typesetter.segments(line, style), sheet.left + 8, sheet.y - height * BASELINE);
    sheet.y -= height;
  }
  sheet.y -= sheet.gap;
}

export function drawRule(sheet: Sheet) {
  sheet.require(14);
  sheet.rule(sheet.y - 6, 0.8, sheet.template.color.rule);
  sheet.y -= 14;
}

export function drawFigure(sheet: Sheet, block: FigureBlock, image: FigureImage | null | undefined) {
  if (!image && block.type === "image") return;
  const { size, color } = sheet.template;
  const style: TextStyle = { ...sheet.body, size: size.caption, italic: true, color: color.muted };
  const captions = [block.caption ?? [], [{ text: image?.credit ?? "" }]].flatMap((inlines) =>
    sheet.typesetter.lines(inlines, style, sheet.width),
  );
  if (image) {
    const wished = Math.min(Math.max(0.75 * image.naturalWidth, 240), sheet.width, 470);
    const height = Math.min((wished * image.height) / image.width, 0.55 * sheet.textHeight);
    const width = (height * image.width) / image.height;
    const spaceBelow = 4;
    sheet.require(height + spaceBelow + captions.length * sheet.lineHeight(style));
    const box = { x: sheet.left + (sheet.width - width) / 2, y: sheet.y - height, width, height };
    sheet.page.push({ kind: "image", image, box });
    sheet.y -= height + spaceBelow;
  } else if (block.type === "diagram") {
    drawCode(sheet, block.source);
  }
  sheet.flow(captions, style, { centred: true });
  sheet.y -= sheet.gap;
}
