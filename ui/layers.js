// The interface's layers, lowest first. A module may import from its own layer and those listed before it,
// never from one after it; the ESLint rule below refuses the rest. A folder that is in no layer is refused
// too, so that a new one is given its place here.
export const LAYERS = [
  "lib/base",
  "lib/platform/ipc",
  "lib/platform/settings",
  "lib/platform/addresses",
  "lib/platform/errors",
  "lib/platform/cloud",
  "lib/platform/project",
  "lib/platform/links",
  "lib/platform/save-file",
  "lib/platform/update-state",
  "lib/platform/navigation",
  "lib/session",
  "lib/settings",
  "lib/models",
  "lib/composer",
  "lib/workspace",
  "lib/code",
  "lib/chat",
  "lib/shell",
  "views/theme",
  "views/ui",
  "views/message",
  "views/composer",
  "views/workspace",
  "views/settings",
  "views/code",
  "views/chat",
  "views/shell",
  "main",
];

import path from "node:path";

const SOURCES = path.join(import.meta.dirname, "src");

// The layer of a path inside src/, as its index in LAYERS, or -1 when no layer holds it.
function layerOf(relative) {
  const withoutExtension = relative.replace(/\.[^/]*$/, "");
  let found = -1;
  LAYERS.forEach((layer, index) => {
    const holds = relative.startsWith(`${layer}/`) || withoutExtension === layer;
    if (holds && (found < 0 || layer.length > LAYERS[found].length)) found = index;
  });
  return found;
}

function insideSources(file, specifier) {
  if (specifier.startsWith("@/")) return specifier.slice(2);
  if (!specifier.startsWith(".")) return undefined;
  const relative = path.relative(SOURCES, path.resolve(path.dirname(file), specifier.replace(/\?.*$/, "")));
  return relative.startsWith("..") ? undefined : relative.split(path.sep).join("/");
}

const downward = {
  meta: {
    type: "problem",
    docs: { description: "Refuses an import from a higher layer of the interface" },
    schema: [],
    messages: {
      upward: "{{from}} may not import {{to}}: it lies in a higher layer (see ui/layers.js).",
      unplaced: "{{path}} lies in no layer: give its folder a place in ui/layers.js.",
    },
  },
  create(context) {
    const importer = path.relative(SOURCES, context.filename).split(path.sep).join("/");
    const from = layerOf(importer);
    if (from < 0) {
      context.report({ loc: { line: 1, column: 0 }, messageId: "unplaced", data: { path: importer } });
      return {};
    }
    const check = (source) => {
      if (source?.type !== "Literal" || typeof source.value !== "string") return;
      const target = insideSources(context.filename, source.value);
      if (target === undefined) return;
      const to = layerOf(target);
      if (to < 0) context.report({ node: source, messageId: "unplaced", data: { path: target } });
      else if (to > from)
        context.report({ node: source, messageId: "upward", data: { from: LAYERS[from], to: LAYERS[to] } });
    };
    return {
      ImportDeclaration: (node) => check(node.source),
      ExportNamedDeclaration: (node) => check(node.source),
      ExportAllDeclaration: (node) => check(node.source),
      ImportExpression: (node) => check(node.source),
    };
  },
};

export const layers = { rules: { downward } };
