import { type RefObject, useEffect } from "react";
import { type Column, COLUMN_OF, type Panel } from "@/lib/platform/navigation";

/**
 * No side column is narrower than a person can drag it: narrower, a terminal is a few words wide and an address
 * field shows its first letters. A file or the changes have no width of their own and take what the others
 * leave, down to this much. Beside the conversation and the sidebar, a window 900 pixels wide has room for one
 * column, and one of 1120, the first size of the window, for a file beside the drawer that opened it.
 */
const NARROWEST_COLUMN = 280;
const NARROWEST_PREVIEW = 140;
/** What the conversation keeps beside the side columns, and beside a file or the changes. */
const CONVERSATION_ROOM = 280;
const CONVERSATION_ROOM_BESIDE_PREVIEW = 340;
/** The conversation's narrowest, as a share of the row, when the row is narrower than its room. */
const CONVERSATION_SHARE = 0.44;

/**
 * The open columns that a row of this width has no room for: from the column whose panel was opened or brought
 * forward last, each that still fits beside those before it shows. One column always shows.
 */
export function foldedColumns(openPanels: Panel[], raised: Panel[], rowWidth: number): Column[] {
  const latest = (panel: Panel) => raised.lastIndexOf(panel);
  const latestFirst = [...openPanels].sort((one, other) => latest(other) - latest(one));
  const columns = [...new Set(latestFirst.map((panel) => COLUMN_OF[panel]))];
  const fits = (shown: Column[]) => {
    const beside = shown.includes("work") && openPanels.includes("preview");
    const conversation = beside ? CONVERSATION_ROOM_BESIDE_PREVIEW : CONVERSATION_ROOM;
    const columns = shown.length * NARROWEST_COLUMN - (beside ? NARROWEST_COLUMN - NARROWEST_PREVIEW : 0);
    return conversation + columns <= rowWidth;
  };
  const shown = columns.slice(0, 1);
  for (const column of columns.slice(1)) if (fits([...shown, column])) shown.push(column);
  return columns.filter((column) => !shown.includes(column)).reverse();
}

/**
 * How much wider a column, or the conversation beside a file, can be dragged before the row runs out of room: what
 * takes the rest of the width has this much above its narrowest. Past it, every column would give way a little, so
 * that the dragged edge lagged behind the pointer and the other columns moved.
 */
function spareWidth(row: HTMLElement | null | undefined): number {
  let spare = 0;
  for (const child of row?.children ?? []) {
    if (!(child instanceof HTMLElement) || child.hidden) continue;
    const { width } = child.getBoundingClientRect();
    if (child.matches(".code-main:not([data-narrow])"))
      spare += width - Math.min(CONVERSATION_ROOM, CONVERSATION_SHARE * (row?.clientWidth ?? 0));
    else if (child.matches(".side-column[data-fills]")) spare += width - NARROWEST_PREVIEW;
  }
  return Math.max(0, Math.floor(spare));
}

/** The widest that an element of the row may be dragged: `widest`, or less when the row has no more room. */
export function widestInRow(element: HTMLElement | null, narrowest: number, widest: number): number {
  const width = element?.getBoundingClientRect().width ?? 0;
  return Math.max(narrowest, Math.min(widest, width + spareWidth(element?.parentElement)));
}

const adopters = new Set<() => void>();

/**
 * Each column of the row takes the width it is drawn at as its own, as a drag or a key begins to resize one: the
 * row then has nothing to share out, and only the dragged edge and what takes the rest of the width move.
 */
export function adoptShownWidths(): void {
  for (const adopt of adopters) adopt();
}

/** While `active`, `element`'s drawn width becomes its chosen width whenever the row's widths are adopted. */
export function useAdoptedWidth(
  element: RefObject<HTMLElement | null>,
  active: boolean,
  choose: (width: number) => void,
): void {
  useEffect(() => {
    if (!active) return;
    const adopt = () => {
      const width =
        element.current && !element.current.hidden && element.current.getBoundingClientRect().width;
      if (width) choose(Math.round(width));
    };
    adopters.add(adopt);
    return () => void adopters.delete(adopt);
  });
}
