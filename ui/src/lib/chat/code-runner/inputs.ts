// The attachments of a message as input files of the sandbox.
import { dataUrlToBlob } from "@/lib/base/base64";
import type { ChatAttachment } from "@/lib/models/inference/request";

export interface InputFile {
  name: string;
  content: Blob;
}

const MOST_INPUTS = 20;
const MAX_NAME_BYTES = 100;

function splitExtension(name: string): [stem: string, extension: string] {
  const dot = name.lastIndexOf(".");
  return dot > 0 && name.length - dot <= 10 ? [name.slice(0, dot), name.slice(dot)] : [name, ""];
}

function safeName(written: string): string {
  const lastSegment = written.split(/[/\\]/).at(-1) ?? "";
  // Only the ASCII control characters are replaced.
  const name =
    lastSegment
      .replace(/\p{Cc}/gu, (character) => (character <= "\x7f" ? "_" : character))
      .replace(/^[.\s]+/, "")
      .trim() || "file";
  const [stem, extension] = splitExtension(name);
  const kept = [...stem].slice(0, MAX_NAME_BYTES);
  while (kept.length > 1 && new TextEncoder().encode(kept.join("") + extension).length > MAX_NAME_BYTES)
    kept.pop();
  return kept.join("") + extension;
}

function uniqueName(name: string, taken: string[]): string {
  if (!taken.includes(name)) return name;
  const [stem, extension] = splitExtension(name);
  for (let number = 2; number <= 99; number++) {
    const candidate = safeName(`${stem} (${number})${extension}`);
    if (!taken.includes(candidate)) return candidate;
  }
  return `${stem}-${taken.length}${extension}`;
}

function contentOf({
  kind,
  type,
  dataUrl,
  compressedDataUrl,
  extractedText,
}: ChatAttachment): Blob | undefined {
  if (kind !== "document" && kind !== "image") return undefined;
  const address = dataUrl ?? compressedDataUrl;
  return address ? dataUrlToBlob(address) : new Blob([extractedText ?? ""], { type: type || "text/plain" });
}

export function collectInputs(attachments: readonly ChatAttachment[], maxBytes: number): InputFile[] {
  const inputs: InputFile[] = [];
  for (const attachment of attachments) {
    const content = inputs.length < MOST_INPUTS ? contentOf(attachment) : undefined;
    if (!content || content.size === 0 || content.size > maxBytes) continue;
    inputs.push({
      name: uniqueName(
        safeName(attachment.name),
        inputs.map(({ name }) => name),
      ),
      content,
    });
  }
  return inputs;
}

export function attachmentNote(inputs: InputFile[]): string {
  const names = inputs.map(({ name }) => name).join(", ");
  return names && `\n\n[Files attached to this message are available to run_code in /work/inputs/: ${names}]`;
}
