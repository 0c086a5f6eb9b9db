import type { BlockOf } from "../../model";
import { BASELINE, type Sheet } from "./sheet";
import { breakLines, widthOf, type Line, type TextStyle, type Word } from "./typesetter";

const CELL_INSET = 5;
const ROW_PADDING = 8;

const sum = (numbers: number[]) => numbers.reduce((total, number) => total + number, 0);
const largest = (numbers: number[]) => numbers.reduce((most, number) => Math.max(most, number), 0);

function columnWidths(columns: Word[][][], available: number): number[] {
  const needs = columns.map((cells) => ({
    least: largest(cells.flat().map((word) => widthOf(word.segments))) + 2 * CELL_INSET,
    wish: largest(cells.flatMap((cell) => breakLines(cell, Infinity).map(widthOf))) + 2 * CELL_INSET,
  }));
  const allLeast = sum(needs.map(({ least }) => least));
  const allWishes = sum(needs.map(({ wish }) => wish));
  return needs.map(({ least, wish }) => {
    if (allWishes <= available) return wish + (available - allWishes) / needs.length;
    if (allLeast >= available) return (least * available) / allLeast;
    return least + ((available - allLeast) * (wish - least)) / (allWishes - allLeast);
  });
}

export function drawTable(sheet: Sheet, { header, rows }: BlockOf<"table">) {
  const { color, fonts } = sheet.template;
  const style: TextStyle = { ...sheet.body, size: Math.min(10, sheet.body.size) };
  const headerStyle: TextStyle = { ...style, face: fonts.heading, bold: true };
  const lineHeight = sheet.lineHeight(style);

  const words = [header, ...rows].map((cells, index) =>
    cells.map((cell) => sheet.typesetter.words(cell, index === 0 ? headerStyle : style)),
  );
  const length = largest(words.map((cells) => cells.length));
  const columns = Array.from({ length }, (_, column) => words.map((cells) => cells[column] ?? []));
  const widths = columnWidths(columns, sheet.width);
  const [head = [], ...body] = words.map((cells) =>
    widths.map((width, column) => breakLines(cells[column] ?? [], width - 2 * CELL_INSET)),
  );
  const heightOf = (row: Line[][]) =>
    Math.max(1, ...row.map((cell) => cell.length)) * lineHeight + ROW_PADDING;

  const drawRow = (row: Line[][]) => {
    const height = heightOf(row);
    let x = sheet.left;
    widths.forEach((width, column) => {
      const box = { x, y: sheet.y - height, width, height };
      sheet.page.push({ kind: "box", box, border: color.rule, fill: row === head ? color.shade : undefined });
      row[column]?.forEach((line, index) =>
        sheet.text(line, x + CELL_INSET, sheet.y - ROW_PADDING / 2 - (index + BASELINE) * lineHeight),
      );
      x += width;
    });
    sheet.y -= height;
  };

  // A row taller than a page goes on over several, or its end would be lost below the margin.
  const linesPerPage = Math.max(
    1,
    Math.floor((sheet.textHeight - heightOf(head) - ROW_PADDING) / lineHeight),
  );
  const pieces = body.flatMap((row) => {
    const count = Math.ceil(Math.max(1, ...row.map((cell) => cell.length)) / linesPerPage);
    const piece = (index: number) =>
      row.map((cell) => cell.slice(index * linesPerPage, (index + 1) * linesPerPage));
    return Array.from({ length: count }, (_, index) => piece(index));
  });

  sheet.require(heightOf(head) + heightOf(pieces[0] ?? []));
  drawRow(head);
  for (const row of pieces) {
    if (heightOf(row) > sheet.room) {
      sheet.startPage();
      drawRow(head);
    }
    drawRow(row);
  }
  sheet.y -= sheet.gap;
}
