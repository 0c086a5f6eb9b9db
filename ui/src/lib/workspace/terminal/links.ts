// Finds web addresses in terminal output, also where a line wraps in the middle of one.
import type { IBuffer, IBufferCellPosition, IBufferRange } from "@xterm/xterm";
import { isOpenableUrl } from "@/lib/platform/ipc";

const ADDRESS = /https?:\/\/[^\s"'`<>()[\]{}\\^|]+/g;
const TRAILING_PUNCTUATION = /[.,;:!?"']+$/;

/** The whole line that a row belongs to, and the cell of each of its UTF-16 units. Both count from 1. */
function logicalLine(buffer: IBuffer, row: number): { text: string; cells: IBufferCellPosition[] } {
  let y = row;
  while (y > 1 && buffer.getLine(y - 1)?.isWrapped) y--;
  let text = "";
  const cells: IBufferCellPosition[] = [];
  do {
    const line = buffer.getLine(y - 1);
    for (let x = 1; line && x <= line.length; x++) {
      const cell = line.getCell(x - 1);
      // The right half of a wide character has no width of its own.
      if (cell?.getWidth()) text += cell.getChars() || " ";
      while (cells.length < text.length) cells.push({ x, y });
    }
  } while (buffer.getLine(y++)?.isWrapped);
  return { text, cells };
}

export function linksAtRow(buffer: IBuffer, row: number): { text: string; range: IBufferRange }[] {
  const { text: line, cells } = logicalLine(buffer, row);
  return [...line.matchAll(ADDRESS)].flatMap(({ 0: match, index }) => {
    const text = match.replace(TRAILING_PUNCTUATION, "");
    const [start, end] = [cells[index], cells[index + text.length - 1]];
    return start && end && isOpenableUrl(text) ? [{ text, range: { start, end } }] : [];
  });
}
