import { execFileSync } from "node:child_process";
import { readFile } from "node:fs/promises";
import { expect, onTestFinished, test, vi } from "vitest";
import { base64ToBytes } from "@/lib/base/base64";
import { summarizeOfficeFile } from "../office/office-summary";
import { openZip } from "../office/zip";
import { parseDocument } from "../parse";
import { buildDocx } from "./docx-builder";
import { FontFile } from "./pdf/fonts";
import { buildPdf } from "./pdf/pdf-engine";
import { Typesetter } from "./pdf/typesetter";
import { documentOutline, templateFor } from "./templates";

const numbered = (count: number, line: (number: number) => string) =>
  Array.from({ length: count }, (_, index) => line(index + 1)).join("\n");

/** Where the build takes a font that the page asks for under /fonts/. */
function fontSource(address: string): string {
  const name = address.replace(/^\/fonts\//, "");
  const family = /^noto-(sans-mono|sans-bengali|sans|serif)-/.exec(name)?.[0].slice(0, -1);
  return `node_modules/@fontsource/${family}/files/${name}`;
}

/** The text of each page, as an outside reader finds it. */
async function pdfPages(markdown: string): Promise<string[]> {
  vi.stubGlobal("fetch", async (address: string) => new Response(await readFile(fontSource(address))));
  onTestFinished(() => void vi.unstubAllGlobals());
  const { base64, pages } = await buildPdf(parseDocument(markdown), "Tides", new Map());
  const text = execFileSync("pdftotext", ["-layout", "-", "-"], {
    input: base64ToBytes(base64),
    encoding: "utf8",
  });
  return text.replace(/ +/g, " ").split("\f").slice(0, pages);
}

test("each entry of a contents list that fills pages itself names its heading's page", async () => {
  const sections = numbered(60, (number) => `## Part${number}x\n\n${"Water moves. ".repeat(40)}\n`);
  const pages = await pdfPages(`---\ntitle: Tides\nauthor: Ada\n---\n# Tides\n[[toc]]\n${sections}`);
  expect(pages[0]).toMatch(/^\s*Tides\s+Ada\s*$/);
  for (let number = 1; number <= 60; number++) {
    const listed = new RegExp(`${number} Part${number}x (\\d+)`).exec(pages.join(""))?.[1];
    expect(Number(listed)).toBe(pages.findLastIndex((page) => page.includes(`Part${number}x`)) + 1);
  }
  expect(pages.at(-1)).toContain(`${pages.length} / ${pages.length}`);
});

test("a long table repeats its header, and nothing taller than a page is lost", async () => {
  const tall = `${"word ".repeat(1500)}finis`;
  const pages = await pdfPages(
    `| Port | Note |\n|--|--|\n${numbered(80, (row) => `| p${row} | → ✓ Ωμέγα ő |`)}\n| last | ${tall} |`,
  );
  expect(pages.length).toBeGreaterThan(3);
  for (const page of pages) expect(page).toContain("Port Note");
  expect(pages.join("")).toContain("p80 -> v Ωμέγα ő");
  expect(pages.at(-1)).toContain("finis");
  expect((await pdfPages(`> [!note] ${tall}`)).at(-1)).toContain("finis");
});

test("a Word file restarts each list and links only what is safe to open", async () => {
  const markdown =
    "# Tides\n## Ebb\n1. a\n2. b\n\n## Flow\n1. c\u0007\n\n[web](https://e.example) [share](file://host/x)";
  const bytes = base64ToBytes(await buildDocx(parseDocument(markdown), "Tides", new Map()));
  const read = async (name: string) => (await openZip(bytes)?.readText(name)) ?? "";
  const body = await read("word/document.xml");
  const [first, second, third] = body.match(/<w:numId w:val="\d+"/g) ?? [];
  expect([first === second, second === third]).toEqual([true, false]);
  // Not opened from the file, but still drawn as the link that it is.
  expect(body).toMatch(/<w:color w:val="[0-9A-F]+"\/><w:u w:val="single"\/>(?:<[^>]*>)*share</);
  expect(body).not.toContain("\u0007");
  expect((await read("word/_rels/document.xml.rels")).match(/(?<=Target=")\w+:[^"]*/g)).toEqual([
    "https://e.example",
  ]);
  expect(await summarizeOfficeFile(bytes, "docx")).toMatchObject({
    title: "Tides",
    sections: ["1 Ebb", "2 Flow"],
  });
});

test("a heading deeper than any before it keeps its place in the numbering", () => {
  const document = parseDocument("# Tides\n\n### Early\n\n## Causes\n\n### Moon\n\n## Effects");
  const numbers = documentOutline(document, templateFor(document.meta)).map(({ number }) => number);
  expect(numbers).toEqual(["0.1", "1", "1.1", "2"]);
});

test.each(["https://e.example", "mailto:a@e.example", "#section-2", "./notes.md", "file://host/x"])(
  "a PDF draws a link to %s in the link colour, underlined, and plain text in ink",
  async (href) => {
    const font = new FontFile(await readFile(fontSource("/fonts/noto-sans-latin-400-normal.woff")));
    const [ink, link] = [
      [0, 0, 0],
      [0, 0, 1],
    ] as const;
    const words = new Typesetter(() => [font], [...link]).words([{ text: "see " }, { text: "notes", href }], {
      face: "sans",
      size: 10,
      color: [...ink],
    });
    const drawn = words.map(({ segments: [segment] }) => [segment?.color, Boolean(segment?.underline)]);
    expect(drawn).toEqual([
      [ink, false],
      [link, true],
    ]);
  },
);
