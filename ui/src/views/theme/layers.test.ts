import { readFileSync } from "node:fs";
import { expect, test } from "vitest";

const read = (path: string) => readFileSync(new URL(path, import.meta.url), "utf8");

// The first statement that names a layer fixes the order of all of them, and the bundle can link a shared sheet of
// the kit before the theme's own: then the base styles would win over every button and field of the kit.
test("the page fixes the order of the style layers before it links any sheet", () => {
  const page = read("../../../index.html");
  const declared = /<style>\s*(@layer [^;]+;)\s*<\/style>/.exec(page);
  expect(declared).not.toBeNull();
  const before = page.slice(0, declared?.index);
  expect(before).not.toMatch(/<link|<script/);
  expect(read("./index.css")).toContain(declared?.[1]);
});
