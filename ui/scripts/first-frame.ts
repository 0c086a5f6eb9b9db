import { fileURLToPath } from "node:url";
import { createServer, type Plugin, type Rollup } from "vite";

type OutputBundle = Rollup.OutputBundle;
type OutputChunk = Rollup.OutputChunk;

const ID = "virtual:first-frame";
const RESOLVED = `\0${ID}`;
const MARKUP = "/src/views/shell/first-frame.tsx";
const MOUNT = "/src/views/shell/mount.tsx";
const SHEET = "\0style-sheet";

/** Renders the interface's first frame as markup, with the interface's own components. */
async function renderFirstFrame(): Promise<string> {
  const server = await createServer({
    configFile: false,
    root: fileURLToPath(new URL("..", import.meta.url)),
    resolve: { alias: { "@": fileURLToPath(new URL("../src", import.meta.url)) } },
    server: { middlewareMode: true, hmr: false, ws: false },
    appType: "custom",
    optimizeDeps: { noDiscovery: true, entries: [] },
    logLevel: "error",
    // Markup needs no style sheets.
    plugins: [
      {
        name: "without-style-sheets",
        enforce: "pre",
        resolveId: (id) => (id.endsWith(".css") ? SHEET : undefined),
        load: (id) => (id === SHEET ? "" : undefined),
      },
    ],
  });
  try {
    // The server stays open until the markup is whole, as parts of the interface load as they are drawn.
    const module = (await server.ssrLoadModule(MARKUP)) as typeof import("../src/views/shell/first-frame");
    return await module.firstFrameMarkup();
  } finally {
    await server.close();
  }
}

/** The chunk and every chunk that it imports, each once and after what it imports. */
function withImports(bundle: OutputBundle, chunk: OutputChunk): OutputChunk[] {
  const seen = new Set<string>();
  const found: OutputChunk[] = [];
  const visit = (each: OutputChunk) => {
    if (seen.has(each.fileName)) return;
    seen.add(each.fileName);
    for (const name of each.imports) {
      const imported = bundle[name];
      if (imported?.type === "chunk") visit(imported);
    }
    found.push(each);
  };
  visit(chunk);
  return found;
}

/** Puts the tags after the page's last tag that begins with one of `starts`, or else at the end of its head. */
function insertAfterLast(html: string, starts: string[], tags: string[]): string {
  const found = starts.map((start) => html.lastIndexOf(start)).filter((at) => at >= 0);
  const end = found.length > 0 ? html.indexOf(">", Math.max(...found)) + 1 : html.indexOf("</head>");
  return html.slice(0, end) + tags.map((tag) => `\n    ${tag}`).join("") + html.slice(end);
}

/**
 * The page's first script draws the first frame from markup made at build time (`virtual:first-frame`) and then
 * loads the interface. So that the interface's files are not fetched only then, the page asks for its scripts
 * and style sheets at once, as it does for those of its first script: its scripts beside the others, its style
 * sheets after the first script's own, where they would otherwise come.
 */
export function firstFrame(): Plugin {
  return {
    name: "first-frame",
    resolveId: (id) => (id === ID ? RESOLVED : undefined),
    async load(id) {
      if (id === RESOLVED) return `export default ${JSON.stringify(await renderFirstFrame())};`;
    },
    transformIndexHtml: {
      order: "post",
      handler(html, { bundle }) {
        const mount = Object.values(bundle ?? {}).find(
          (output): output is OutputChunk =>
            output.type === "chunk" && !!output.facadeModuleId?.endsWith(MOUNT),
        );
        if (!bundle || !mount) return html;
        const chunks = withImports(bundle, mount).filter(({ fileName }) => !html.includes(`/${fileName}"`));
        const preloads = chunks.map(
          ({ fileName }) => `<link rel="modulepreload" crossorigin href="/${fileName}">`,
        );
        const sheets = chunks
          .flatMap((chunk) => [...(chunk.viteMetadata?.importedCss ?? [])])
          .filter((fileName, at, all) => all.indexOf(fileName) === at && !html.includes(`/${fileName}"`))
          .map((fileName) => `<link rel="stylesheet" crossorigin href="/${fileName}">`);
        const scripts = insertAfterLast(html, ['<link rel="modulepreload"', "</script>"], preloads);
        return insertAfterLast(scripts, ['<link rel="stylesheet"'], sheets);
      },
    },
  };
}
