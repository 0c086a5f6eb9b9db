// The kinds of file that a run can make.
import { summarizeOfficeFile } from "@/lib/chat/documents/office/office-summary";
import type { OutlineSummary } from "@/lib/chat/documents/summary";
import { oneOf } from "@/lib/base/json";
import { downloadRunFile, type OutputFile } from "./api";

export const FILE_KIND_LABELS = {
  pdf: "PDF document",
  docx: "Word document",
  xlsx: "Excel workbook",
  pptx: "PowerPoint presentation",
  image: "Image",
  csv: "CSV file",
  txt: "Text file",
  json: "JSON file",
  md: "Markdown",
  file: "File",
};

export type FileKind = keyof typeof FILE_KIND_LABELS;

const summaries = new Map<string, Promise<OutlineSummary | null>>();

export function fileKind({ name, mime }: OutputFile): FileKind {
  const extension = /\.(\w+)$/.exec(name)?.[1]?.toLowerCase() ?? "";
  const named = oneOf(extension, ["pdf", "docx", "xlsx", "pptx", "csv", "txt", "json", "md"]);
  if (named) return named;
  if (/^(png|jpe?g|gif|svg)$/.test(extension) || mime.startsWith("image/")) return "image";
  return mime === "application/pdf" ? "pdf" : "file";
}

/** These get a summary card; the others a tile. */
export const isCardFile = (file: OutputFile) => ["pdf", "docx", "xlsx", "pptx"].includes(fileKind(file));

export function titleFromFileName(name: string): string {
  const words = name
    .replace(/\.\w+$/, "")
    .replace(/[\s_-]+/g, " ")
    .trim();
  return words.charAt(0).toUpperCase() + words.slice(1);
}

/** Downloads an Office file once to read its sections. Rejects when the download fails. */
export function summarizeOutputFile(file: OutputFile): Promise<OutlineSummary | null> {
  const kind = oneOf(fileKind(file), ["docx", "xlsx", "pptx"]);
  if (!kind) return Promise.resolve(null);
  const read = async () => {
    const content = await downloadRunFile(file.id, "download");
    return summarizeOfficeFile(new Uint8Array(await content.arrayBuffer()), kind);
  };
  const summary = summaries.get(file.id) ?? read();
  summaries.set(file.id, summary);
  summary.catch(() => summaries.delete(file.id));
  return summary;
}
