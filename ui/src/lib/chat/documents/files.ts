// A document as a file to save.
import { createStore } from "zustand";
import { bytesToBase64 } from "@/lib/base/base64";
import { counted } from "@/lib/base/wording";
import { buildInWorker, type BuildOutput } from "./builders/build-in-worker";
import { renderFigures } from "./figures/render";
import { documentTitle } from "./model";
import { parseDocument } from "./parse";
import type { DocumentFormat } from "./reply";

export interface BuiltFile extends BuildOutput {
  fileName: string;
  mime: string;
  title: string;
}

export type BuildState = { status: "idle" | "preparing" | "error" } | { status: "ready"; file: BuiltFile };

const MIME_TYPES: Record<DocumentFormat, string> = {
  pdf: "application/pdf",
  docx: "application/vnd.openxmlformats-officedocument.wordprocessingml.document",
  md: "text/markdown",
};

export function documentFileName(title: string, format: DocumentFormat): string {
  const words =
    title
      .normalize()
      .toLowerCase()
      .match(/[\p{L}\p{M}\p{Nd}]+/gu) ?? [];
  const stem = [...words.join("-")].slice(0, 60).join("").replace(/-$/, "");
  return `${stem || "document"}.${format}`;
}

export function fileSizeText(bytes: number): string {
  if (bytes < 1024) return `${bytes} B`;
  const megabytes = bytes / 1_048_576;
  return megabytes < 1 ? `${Math.round(bytes / 1024)} KB` : `${megabytes.toFixed(megabytes < 10 ? 1 : 0)} MB`;
}

export function builtFileDetail({ base64, pages }: BuiltFile): string {
  const padding = base64.endsWith("==") ? 2 : Number(base64.endsWith("="));
  const size = fileSizeText(Math.floor((base64.length * 3) / 4) - padding);
  return pages ? `${counted(pages, "page")} · ${size}` : size;
}

export async function buildDocumentFile(
  markdown: string,
  format: DocumentFormat,
  fallbackTitle?: string,
): Promise<BuiltFile> {
  const document = parseDocument(markdown);
  const title = documentTitle(document, fallbackTitle);
  const output =
    format === "md"
      ? { base64: bytesToBase64(new TextEncoder().encode(`${markdown.trim()}\n`)) }
      : await buildInWorker({ format, document, title, figures: await renderFigures(document.blocks) });
  return { ...output, title, fileName: documentFileName(title, format), mime: MIME_TYPES[format] };
}

/** Builds each format of one document at most once. A failed build is tried again when asked for. */
export class BuildCache {
  readonly states = createStore<Record<DocumentFormat, BuildState>>(() => ({
    pdf: { status: "idle" },
    docx: { status: "idle" },
    md: { status: "idle" },
  }));
  private readonly builds = new Map<DocumentFormat, Promise<BuiltFile>>();

  constructor(
    private readonly markdown: string,
    private readonly fallbackTitle?: string,
  ) {}

  ensure(format: DocumentFormat): Promise<BuiltFile> {
    const build = this.builds.get(format) ?? this.build(format);
    this.builds.set(format, build);
    return build;
  }

  private async build(format: DocumentFormat): Promise<BuiltFile> {
    const mark = (state: BuildState) => this.states.setState({ [format]: state });
    mark({ status: "preparing" });
    try {
      const file = await buildDocumentFile(this.markdown, format, this.fallbackTitle);
      mark({ status: "ready", file });
      return file;
    } catch (error) {
      this.builds.delete(format);
      mark({ status: "error" });
      throw error;
    }
  }
}
