import { describe, expect, it } from "vitest";
import { parseFully, parseSection } from "./parse";

/** Without the places in the source, which the view never reads. */
const shape = (tree: unknown) =>
  JSON.parse(JSON.stringify(tree, (key, value) => (key === "position" ? undefined : value)));

describe("parseSection", () => {
  it.each([
    "a few words of text ",
    "a few words of text a few words\n\n",
    "Hello, world! It’s “fine” (really): yes; 42 times.",
    "Déjà vu, naïve café — no: just dashes - and 3.5 apples",
    "words   with  spaces  \n",
    "a finished paragraph \n\nand the next, still arriving",
    "one\n\n\n\ntwo\nlines\n\n",
    "a hard  \nbreak",
    "a soft \nbreak",
    // Each of these holds something that the parser reads as markup.
    "Some *stressed* words",
    "see www.example.com today",
    "mail ada@example.test",
    "1. a list",
    "2024) a list too",
    "- an item",
    "---",
    "    indented code",
    " one space in",
    "a price of $5 and $6",
    "a table | cell",
    "an &amp; entity",
    "~~gone~~ and <b>bold</b> and `code` and [link](x) and \\escape and # heading",
    // Code whose fence is still open, as it streams in.
    "```ts",
    "```ts\n",
    "```\n\n",
    "```ts\nconst a = 1;\n",
    "``` c++ \n  a\n\tb\n\n\n",
    "~~~py\nx\n\n\ny",
    "```md\n $x$ \\[y\\] <b>hi</b> &amp; *no*",
    "````md\n```\ninner",
    "```ts\nok\n```",
    "```ts\r\na\r\nb",
    "```ts title\nx",
    "```a`b\nx",
  ])("gives the parser's own tree for %j", (section) => {
    expect(shape(parseSection(section))).toEqual(shape(parseFully(section)));
  });
});
