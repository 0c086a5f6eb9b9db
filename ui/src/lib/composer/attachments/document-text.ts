import { openPdf } from "@/lib/base/pdf";
import { kindOf } from "./kinds";

const MAX_TEXT = 100_000;

export const capText = (text: string) =>
  text.length > MAX_TEXT ? `${text.slice(0, MAX_TEXT)}\n…[truncated]` : text;

async function pdfText(data: Uint8Array): Promise<string> {
  const loading = await openPdf(data);
  try {
    const pdf = await loading.promise;
    let text = "";
    for (let number = 1; number <= pdf.numPages && text.length < MAX_TEXT; number++) {
      // Read by hand: WebKit's streams cannot be iterated, which `getTextContent` relies on.
      const reader = (await pdf.getPage(number)).streamTextContent().getReader();
      const words: string[] = [];
      for (let chunk = await reader.read(); !chunk.done; chunk = await reader.read())
        words.push(...chunk.value.items.map((item: { str?: string }) => item.str ?? ""));
      text += `${words
        .join(" ")
        .replace(/[ \t]+/g, " ")
        .trim()}\n\n`;
    }
    return text;
  } finally {
    void loading.destroy();
  }
}

async function wordText(bytes: Uint8Array<ArrayBuffer>): Promise<string> {
  const [{ default: mammoth }, { pastedMarkdown }] = await Promise.all([
    import("mammoth"),
    import("@/lib/composer/paste"),
  ]);
  const source = { arrayBuffer: bytes.buffer };
  const markdown = await mammoth.convertToHtml(source).then(
    ({ value }) => pastedMarkdown(value, ""),
    () => "",
  );
  return markdown || (await mammoth.extractRawText(source)).value;
}

/** The text of a PDF or Word file. Rejects with the words to show. */
export async function extractText(
  file: { name: string; contentType: string },
  bytes: Uint8Array<ArrayBuffer>,
): Promise<string> {
  const isPdf = kindOf(file) === "pdf";
  const text = await (isPdf ? pdfText : wordText)(bytes).catch((cause: Error) => {
    throw new Error(`Couldn't read ${file.name}: ${cause.message || "unknown error"}`, { cause });
  });
  if (text.trim()) return capText(text.trim());
  throw new Error(
    isPdf ? `${file.name} has no selectable text — it may be a scan.` : `${file.name} appears to be empty.`,
  );
}
