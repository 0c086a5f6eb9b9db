// A chat document as typed blocks: what the cards, the figure renderer and the file builders share.

export const TEMPLATE_IDS = ["report", "grant", "resume", "letter"] as const;
export type TemplateId = (typeof TEMPLATE_IDS)[number];

export interface DocumentMeta {
  title?: string;
  subtitle?: string;
  author?: string;
  date?: string;
  template?: TemplateId;
  cover?: boolean;
}

export interface Inline {
  text: string;
  bold?: boolean;
  italic?: boolean;
  code?: boolean;
  href?: string;
}

export interface ListItem {
  depth: number;
  ordered: boolean;
  /** The item's number at its depth; 0 for a bullet. */
  number: number;
  inlines: Inline[];
}

export interface ChartSeries {
  name: string;
  /** Null is a gap: it keeps the later values under their own labels. */
  values: (number | null)[];
  points: [number, number][];
}

export interface ChartSpec {
  type: "bar" | "line" | "pie" | "scatter";
  title?: string;
  xLabel?: string;
  yLabel?: string;
  x: string[];
  series: ChartSeries[];
}

export interface PictureSource {
  url?: string;
  search?: string;
  prompt?: string;
}

export type CalloutKind = "note" | "tip" | "warning" | "important";

export type Block =
  | { type: "heading"; level: number; inlines: Inline[] }
  | { type: "paragraph"; inlines: Inline[] }
  | { type: "list"; items: ListItem[] }
  | { type: "table"; header: Inline[][]; rows: Inline[][][] }
  | { type: "quote"; inlines: Inline[] }
  | { type: "callout"; kind: CalloutKind; inlines: Inline[] }
  | { type: "code"; text: string; lang?: string }
  | { type: "chart"; spec: ChartSpec; caption?: Inline[] }
  | { type: "diagram"; source: string; caption?: Inline[] }
  | { type: "image"; source: PictureSource; alt: string; caption?: Inline[] }
  | { type: "toc" }
  | { type: "pagebreak" }
  | { type: "rule" };

export type BlockOf<Type extends Block["type"]> = Extract<Block, { type: Type }>;
export type FigureBlock = BlockOf<"chart" | "diagram" | "image">;

export interface DocumentModel {
  meta: DocumentMeta;
  blocks: Block[];
}

export interface FigureImage {
  /** The image's bytes: PNG, unless `format` says otherwise. */
  png: Uint8Array<ArrayBuffer>;
  format?: "jpeg";
  width: number;
  height: number;
  /** The width in CSS pixels at which the figure is meant to be shown. */
  naturalWidth: number;
  credit?: string;
}

export type Figures = Map<Block, FigureImage | null>;

export const CALLOUT_LABELS: Record<CalloutKind, string> = {
  note: "Note",
  tip: "Tip",
  warning: "Warning",
  important: "Important",
};

export function calloutKind(marker: string): CalloutKind {
  const kind = marker.toLowerCase();
  return kind === "tip" || kind === "note" || kind === "important" ? kind : "warning";
}

export function isFigure(block: Block): block is FigureBlock {
  return block.type === "chart" || block.type === "diagram" || block.type === "image";
}

export function plainText(inlines: Inline[]): string {
  return inlines.map((run) => run.text).join("");
}

/** Every stretch of text that a block holds. */
export function passagesOf(block: Block): Inline[][] {
  if ("inlines" in block) return [block.inlines];
  if (block.type === "list") return block.items.map((item) => item.inlines);
  if (block.type === "table") return [...block.header, ...block.rows.flat()];
  if (block.type === "code") return [[{ text: block.text }]];
  return isFigure(block) && block.caption ? [block.caption] : [];
}

export function documentTitle({ meta, blocks }: DocumentModel, fallback?: string): string {
  const heading = blocks.find((block) => block.type === "heading");
  return meta.title || (heading && plainText(heading.inlines).trim()) || fallback || "Document";
}

export function countWords(text: string): number {
  return text.match(/\S+/g)?.length ?? 0;
}

export function wordCount(blocks: Block[]): number {
  return blocks.flatMap(passagesOf).reduce((sum, passage) => sum + countWords(plainText(passage)), 0);
}
