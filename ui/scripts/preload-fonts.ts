import { readFileSync } from "node:fs";
import type { Plugin } from "vite";

const THEME_FONTS = new URL("../src/views/theme/fonts.css", import.meta.url);

/**
 * Asks for the theme's fonts with the page itself. Otherwise each is found only when the first frame is laid out,
 * and that frame waits for them one after another. A face kept to a range of characters, such as a script that
 * few texts hold, is left to be fetched when such a character is drawn: asked for first, it would only delay
 * the faces that the frame needs.
 */
export function preloadFonts(): Plugin {
  const faces = readFileSync(THEME_FONTS, "utf8")
    .split("@font-face")
    .filter((face) => !face.includes("unicode-range"));
  const files = faces.flatMap((face) =>
    [...face.matchAll(/url\("[^"]*\/([^"/]+)"\)/g)].map(([, file]) => file),
  );
  return {
    name: "preload-fonts",
    transformIndexHtml: {
      order: "post",
      handler(_html, { bundle }) {
        const assets = Object.values(bundle ?? {}).filter((output) => output.type === "asset");
        const fonts = assets.filter(({ originalFileNames }) =>
          originalFileNames.some((name) => files.some((file) => name.endsWith(`/${file}`))),
        );
        return fonts.map(({ fileName }) => ({
          tag: "link",
          attrs: { rel: "preload", as: "font", type: "font/woff2", crossorigin: true, href: `/${fileName}` },
          injectTo: "head",
        }));
      },
    },
  };
}
