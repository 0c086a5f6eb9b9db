import { readdirSync, readFileSync } from "node:fs";
import type { Plugin } from "vite";

const FONTSOURCE = new URL("../node_modules/@fontsource/", import.meta.url);

/** The families whose subsets the PDF writer embeds, and which of their files it needs. */
const FAMILIES: Record<string, RegExp> = {
  "noto-sans": /^noto-sans-(latin|latin-ext|greek)-(400|700)-(normal|italic)\.woff$/,
  "noto-serif": /^noto-serif-(latin|latin-ext|greek)-(400|700)-(normal|italic)\.woff$/,
  "noto-sans-mono": /^noto-sans-mono-latin-(400|700)-normal\.woff$/,
  "noto-sans-bengali": /^noto-sans-bengali-bengali-(400|700)-normal\.woff$/,
};

const familyFile = (family: string, name: string) => new URL(`${family}/${name}`, FONTSOURCE);

function fontFiles(): Map<string, URL> {
  const files = new Map<string, URL>();
  for (const [family, wanted] of Object.entries(FAMILIES)) {
    for (const name of readdirSync(familyFile(family, "files/"))) {
      if (wanted.test(name)) files.set(name, familyFile(family, `files/${name}`));
    }
  }
  return files;
}

/** Each family's copyright line, then the licence that they share. */
function licence(): string {
  const texts = Object.keys(FAMILIES).map((family) => readFileSync(familyFile(family, "LICENSE"), "utf8"));
  const [first = ""] = texts;
  const terms = first.slice(first.indexOf("This Font Software is licensed"));
  const notices = texts.map((text) => text.slice(0, text.indexOf("This Font Software")).trim());
  return `${[...new Set(notices)].join("\n\n")}\n\n${terms}`;
}

function readme(names: string[]): string {
  return `The fonts in this folder are embedded into the PDF documents that Zuvo AI writes.

They are subsets of Noto Sans, Noto Serif, Noto Sans Mono and Noto Sans Bengali by the Noto Project
Authors, licensed under the SIL Open Font License, Version 1.1, whose text is in OFL.txt.

${names.join("\n")}
`;
}

/** Puts the PDF writer's fonts, with their readme and licence, under /fonts/. */
export function pdfFonts(): Plugin {
  const files = fontFiles();
  const names = [...files.keys()].sort();
  const contents = new Map<string, () => string | Buffer>([
    ...[...files].map(([name, file]): [string, () => Buffer] => [name, () => readFileSync(file)]),
    ["README.txt", () => readme(names)],
    ["OFL.txt", licence],
  ]);
  return {
    name: "pdf-fonts",
    configureServer(server) {
      server.middlewares.use("/fonts/", (request, response, next) => {
        const body = contents.get(decodeURIComponent(request.url?.slice(1) ?? ""))?.();
        const type = request.url?.endsWith(".woff") ? "font/woff" : "text/plain; charset=utf-8";
        if (body === undefined) next();
        else response.setHeader("Content-Type", type).end(body);
      });
    },
    generateBundle() {
      for (const [name, read] of contents)
        this.emitFile({ type: "asset", fileName: `fonts/${name}`, source: read() });
    },
  };
}
