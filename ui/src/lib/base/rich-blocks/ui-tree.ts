// Reads the JSON of a `ui` block into a tree of bounded size.
import { asList, asRecord, isRecord, type JsonRecord, oneOf } from "@/lib/base/json";
import { textOf } from "./chart";

const NODE_TYPES = [
  "stack",
  "row",
  "grid",
  "card",
  "divider",
  "heading",
  "text",
  "badge",
  "tags",
  "stat",
  "list",
  "keyvalue",
  "callout",
  "quote",
  "kbd",
  "table",
  "progress",
  "bars",
  "timeline",
  "steps",
  "checklist",
  "rating",
  "image",
  "icon",
  "link",
  "button",
  "tabs",
  "accordion",
  "math",
  "answer",
  "chart",
  "calc",
  "suggest",
] as const;

const MAX_NODES = 300;
const MAX_DEPTH = 8;
const MAX_LIST = 40;
const MAX_TABS = 8;

export interface UiItem {
  /** An item given as a bare text has it under `text`. */
  fields: JsonRecord;
  children: UiNode[];
}

export interface UiNode extends UiItem {
  type: (typeof NODE_TYPES)[number];
  items: UiItem[];
}

function boundedFields(record: JsonRecord, textLimit: number): JsonRecord {
  const entry = (value: unknown) => (typeof value === "string" ? value.slice(0, 500) : value);
  const bounded = (value: unknown) => {
    if (typeof value === "string") return value.slice(0, textLimit);
    if (!Array.isArray(value)) return value;
    return value
      .slice(0, MAX_LIST)
      .map((item) => (Array.isArray(item) ? item.slice(0, 20).map(entry) : entry(item)));
  };
  return Object.fromEntries(Object.entries(record).map(([key, value]) => [key, bounded(value)]));
}

export function readUiTree(json: unknown): UiNode | undefined {
  let nodes = 0;

  const readChildren = (list: unknown, depth: number) =>
    asList(list)
      .slice(0, MAX_LIST)
      .flatMap((child) => readNode(child, depth + 1) ?? []);

  function readItem(item: unknown, depth: number): UiItem {
    if (!isRecord(item)) return { fields: { text: textOf(item, 500) }, children: [] };
    return { fields: boundedFields(item, 1000), children: readChildren(item.children, depth) };
  }

  function readNode(value: unknown, depth: number): UiNode | undefined {
    const record = asRecord(value);
    const type = oneOf(record.type, NODE_TYPES);
    if (!type || depth > MAX_DEPTH || ++nodes > MAX_NODES) return undefined;
    const items =
      type === "tabs" ? asList(record.tabs).slice(0, MAX_TABS) : asList(record.items).slice(0, MAX_LIST);
    return {
      type,
      fields: boundedFields(record, 2000),
      children: readChildren(record.children, depth),
      items: items.map((item) => readItem(item, depth)),
    };
  }

  return readNode(Array.isArray(json) ? { type: "stack", children: json } : json, 1);
}
