import { expect, test } from "vitest";
import { canvasSegments } from "./canvas";
import { chartSvg } from "./figures/chart";
import { axisTicks, chartNumber } from "./figures/chart-parts";
import { withSize } from "./figures/raster";
import { documentFileName } from "./files";
import { parseInlines } from "./inline";
import type { ChartSpec } from "./model";
import { parseDocument } from "./parse";
import { readDocumentReply, unwrapDocument, wrapDocument } from "./reply";
import { featureLabels, summarizeDocument } from "./summary";

const fence = (tag: string, body: unknown) =>
  `\`\`\`${tag}\n${typeof body === "string" ? body : JSON.stringify(body)}\n\`\`\``;
const typesOf = (markdown: string) => parseDocument(markdown).blocks.map(({ type }) => type);

test("a reply reads back whatever its title holds, and in the older layout too", () => {
  const marker = { title: "a --> b} --- c", format: "md" } as const;
  expect(readDocumentReply(wrapDocument("Hi.", "# Doc", marker))).toEqual({
    intro: "Hi.",
    document: "# Doc",
    marker,
  });
  expect(readDocumentReply('# Old\n<!--zuvo-document {"format":"word"}-->')).toEqual({
    intro: "",
    document: "# Old",
    marker: { format: "docx" },
  });
});

test.each([fence("markdown", "# Doc"), `2. ${fence("", "# Doc")}`, "1) # Doc", "```md\n# Doc"])(
  "%j is unwrapped",
  (text) => {
    expect(unwrapDocument(text)).toBe("# Doc");
  },
);

test("a document that begins with an untagged code block keeps its fence", () => {
  const script = "```\n# refresh the stock\nmake stock\n```\n\nRun it each morning.";
  expect(unwrapDocument(script)).toBe(script);
});

test.each([
  ["---\nmood: glad\n---\nText", ["rule", "paragraph", "rule", "paragraph"]],
  ["---\r\ntitle: 'T'\r\n---\r\n[[ TOC ]]\n[[pagebreak]]", ["toc", "pagebreak"]],
  ["a\n| x |\n|--|\n| y |\n> [!CAUTION] hot\n\n> quiet", ["paragraph", "table", "callout", "quote"]],
  [fence("chart", { type: "bar", series: [{ values: ["1"] }] }), ["code"]],
  [fence("image", { url: "http://plain.example/a.png" }), ["code"]],
  [
    `${fence("mermaid", "graph TD")}\n\nFigure 1. Flow\n\n![a](https://x.example/a.png)\nNo caption`,
    ["diagram", "image", "paragraph"],
  ],
])("%j is read as %j", (markdown, types) => {
  expect(typesOf(markdown)).toEqual(types);
});

test("lists count for each depth", () => {
  const [list] = parseDocument("1. a\n\t1. b\n\t1. c\n5. d\n\t9. e\n- f").blocks;
  expect(list?.type === "list" && list.items.map(({ depth, number }) => `${depth}:${number}`)).toEqual([
    "0:1",
    "1:1",
    "1:2",
    "0:2",
    "1:1",
    "0:0",
  ]);
});

test("inline markup leaves snake_case and arithmetic alone", () => {
  expect(parseInlines("a_b_c 2 * 3 * 4 ***x*** `*y*` [t](https://e.example/a_(b))![p](u)")).toEqual([
    { text: "a_b_c 2 * 3 * 4 " },
    { text: "x", bold: true, italic: true },
    { text: " " },
    { text: "*y*", code: true },
    { text: " " },
    { text: "t", href: "https://e.example/a_(b)" },
    { text: "[p]" },
  ]);
});

test("a value that is no number leaves a gap, and the next bar stays over its label", () => {
  const [block] = parseDocument(
    fence("chart", { type: "bar", x: ["A", "B", "C"], series: [{ values: [1, "n/a", 77] }] }),
  ).blocks;
  const svg = block?.type === "chart" ? chartSvg(block.spec) : "";
  const xOf = (text: string) => new RegExp(`<text x="([\\d.]+)"[^>]*>${text}<`).exec(svg)?.[1];
  expect(xOf("77")).toBeDefined();
  expect(xOf("77")).toBe(xOf("C"));
});

test("charts get round ticks, short numbers and escaped texts", () => {
  expect(axisTicks([0, 0])).toEqual([-1, -0.5, 0, 0.5, 1]);
  expect(axisTicks([-3, 42])).toEqual([-10, 0, 10, 20, 30, 40, 50]);
  expect([2_500_000, 12_000, 9999, 0.12345, 1.5].map(chartNumber)).toEqual([
    "2.5M",
    "12k",
    "9,999",
    "0.123",
    "1.5",
  ]);
  const pie: ChartSpec = {
    type: "pie",
    title: "<script>",
    x: [],
    series: [{ name: "", values: [5, -1], points: [] }],
  };
  expect(chartSvg(pie)).toMatch(/&lt;script&gt;.*<circle/);
  expect(chartSvg(pie)).not.toContain("<path");
});

test("a drawing that is resized for export keeps the colours that its root declares", () => {
  expect(withSize('<svg width="100%" style="max-width:9px;--fill:#eee"><g/></svg>', 20, 10)).toBe(
    '<svg xmlns="http://www.w3.org/2000/svg" width="20" height="10" style="--fill:#eee"><g/></svg>',
  );
});

test("the canvas drops the title and directives, and leaves code as it is", () => {
  const code = fence("sh", "a\nb");
  const markdown = `---\ntitle: Tides\n---\n# **Tides**\n[[toc]]\nDear Sam,\nhello\n\n> [!tip] Look\n\n${fence("mermaid", "graph")}\n${code}`;
  expect(canvasSegments(markdown, "Tides")).toEqual([
    { type: "text", markdown: "Dear Sam,  \nhello\n\n> **Tip:** Look" },
    { type: "diagram", source: "graph" },
    { type: "text", markdown: code },
  ]);
});

test("a card lists the sections once, without their numbers, and names the file after the title", () => {
  const { blocks } = parseDocument(
    "# T\n## Contents\n## 1. Start:\n### Deep\n## II) Start\n## Sources\n| a |\n|--|",
  );
  const summary = summarizeDocument(blocks, "T");
  expect([summary.sections, featureLabels(summary)]).toEqual([
    ["Start", "Sources"],
    ["Tables", "Sources"],
  ]);
  expect(documentFileName("Rapport annuel: 2024 — Résumé", "pdf")).toBe("rapport-annuel-2024-résumé.pdf");
  expect(documentFileName("../", "md")).toBe("document.md");
  // Digits are the decimal ones; superscripts, fractions and Roman numerals are not letters, marks or digits.
  expect(documentFileName("Chapter Ⅻ: x² + ½ of 3", "md")).toBe("chapter-x-of-3.md");
});

test("a section heading longer than 70 characters as a reader counts them is cut after 69, emoji included", () => {
  const [fits, long, justOver] = ["🚀🚀" + "a".repeat(68), "🚀" + "b".repeat(80), "c".repeat(71)];
  const { blocks } = parseDocument(`## ${fits}\n## ${long}\n## ${justOver}`);
  expect(summarizeDocument(blocks, "T").sections).toEqual([
    fits,
    "🚀" + "b".repeat(68) + "…",
    "c".repeat(69) + "…",
  ]);
});

test("blank lines between numbered items do not restart the count, but a new 1 does", () => {
  const { blocks } = parseDocument("1. Mix\n\n   - well\n\n2. Bake\n\n3. Cool\n\n1. Eat");
  const numbers = blocks.map((block) => block.type === "list" && block.items.map(({ number }) => number));
  expect(numbers).toEqual([[1, 0, 2, 3], [1]]);
});
