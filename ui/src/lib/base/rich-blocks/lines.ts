// The rich blocks that are written as lines of cells. Every parser skips what it does not understand.
import { oneOf } from "@/lib/base/json";

const MAX_ENTRIES = 24;

const linesOf = (text: string) =>
  text
    .split("\n")
    .map((line) => line.trim())
    .filter(Boolean);
const cellsOf = (line: string) =>
  line
    .trim()
    .replace(/^\||\|$/g, "")
    .split("|")
    .map((cell) => cell.trim());
const isWebAddress = (text = "") => /^https?:/i.test(text);

export const httpsAddress = (value: unknown) =>
  typeof value === "string" && /^https:\/\//i.test(value) && URL.canParse(value) ? value : undefined;

/** Splits lines into the named fields ("badge: New"), the "# " title and the rest. */
function readFields<Name extends string>(text: string, names: readonly Name[]) {
  const fields: Partial<Record<Name | "title", string>> = {};
  const rest: string[] = [];
  for (const line of linesOf(text)) {
    const name = names.find((candidate) => line.toLowerCase().startsWith(`${candidate}:`));
    if (name) fields[name] = line.slice(name.length + 1).trim();
    else if (line.startsWith("# ")) fields.title = line.slice(2).trim();
    else rest.push(line);
  }
  return { fields, rest };
}

export interface FlowBox {
  title: string;
  text: string;
  /** The label of the arrow that leads to this box. */
  arrow?: string;
}

const isArrowLabel = (line: string) => line.startsWith("->") && !line.includes("|");

export function parseFlow(text: string): FlowBox[] {
  const boxes: FlowBox[] = [];
  let arrow: string | undefined;
  for (const line of linesOf(text)) {
    if (isArrowLabel(line)) {
      if (boxes.length > 0) arrow ??= line.slice(2).trim();
      continue;
    }
    const [title = "", ...rest] = cellsOf(line.replace(/^->/, ""));
    boxes.push({ title, text: rest.join(" | "), arrow });
    arrow = undefined;
  }
  return boxes.slice(0, MAX_ENTRIES);
}

export function looksLikeFlow(text: string): boolean {
  const lines = linesOf(text);
  const arrows = lines.filter(isArrowLabel).length;
  const boxes = lines.filter((line) => line.includes("|")).length;
  return arrows >= 1 && boxes >= 2 && arrows + boxes === lines.length;
}

export interface ListCard {
  image?: string;
  icon?: string;
  title: string;
  text: string;
  sourceHost?: string;
  sourceUrl?: string;
}

function parseListCard(line: string): ListCard[] {
  const cells = cellsOf(line);
  if (cells.length < 2) return [];
  const icon = /^icon:(.*)/i.exec(cells[0] ?? "")?.[1]?.trim();
  const hasPicture = icon !== undefined || cells.length >= 3 || isWebAddress(cells[0]);
  const [title, ...rest] = cells.slice(hasPicture ? 1 : 0);
  const [sourceHost, sourceUrl] = rest.length >= 3 && isWebAddress(rest.at(-1)) ? rest.splice(-2) : [];
  return title
    ? [{ image: httpsAddress(cells[0]), icon, title, text: rest.join(" | "), sourceHost, sourceUrl }]
    : [];
}

export const parseCards = (text: string) => linesOf(text).flatMap(parseListCard).slice(0, MAX_ENTRIES);

export function parseRank(text: string) {
  return linesOf(text)
    .map(cellsOf)
    .flatMap(([title, value, text, badge]) => (title ? [{ title, value, text, badge }] : []))
    .slice(0, MAX_ENTRIES);
}

export function parseStatus(text: string) {
  const { fields, rest } = readFields(text, []);
  const rows = rest
    .filter((line) => !line.startsWith("> "))
    .map(cellsOf)
    .map(([label = "", text = "", tone]) => ({
      label,
      text,
      tone: oneOf(tone?.toLowerCase(), ["good", "warn", "bad"]),
    }));
  return {
    ...fields,
    note: rest.findLast((line) => line.startsWith("> "))?.slice(2),
    rows: rows.slice(0, MAX_ENTRIES),
  };
}

export function parseCard(text: string) {
  const { fields, rest } = readFields(text, ["badge", "value", "note", "keys"]);
  const lines = rest
    .filter((line) => line !== "---")
    .map((line) => {
      if (line.startsWith("## ")) return { kind: "heading", text: line.slice(3) };
      return /^[-*•] /.test(line) ? { kind: "bullet", text: line.slice(2) } : { kind: "text", text: line };
    });
  return { ...fields, lines: lines.slice(0, MAX_ENTRIES) };
}

export function parseHero(text: string) {
  const { fields, rest } = readFields(text, ["badge", "tags", "buttons", "note"]);
  const listed = (line = "", limit: number) => cellsOf(line).filter(Boolean).slice(0, limit);
  return {
    ...fields,
    text: rest.join(" "),
    tags: listed(fields.tags, 8),
    buttons: listed(fields.buttons, 2),
  };
}

export function parseSource(source: string) {
  const [text, chip] = cellsOf(linesOf(source)[0] ?? "");
  return { text, chip };
}
