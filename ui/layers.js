// The interface's layers, lowest first. A layer is one folder, or a list of folders that are peers: areas
// that stand side by side and may not lean on one another. A module may import from its own folder and from
// the layers before its own, never from a peer or a later layer; the ESLint rule below refuses the rest. A
// folder that is in no layer is refused too, so that a new one is given its place here. A piece that two
// peers need moves down to a layer below both.
//
// lib/ lies below views/ as a whole: a view may draw from the logic of any area.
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
  // The settings store, which every area reads and changes, with the logic of the settings pages.
  "lib/settings",
  // The catalogue and the clients of the models, which the composer, runs, chats and settings pages use.
  "lib/models",
  // What a conversation is written in and works on: drafts, attachments, slash commands, the queue of
  // messages; files, git, terminals and browser tabs.
  ["lib/composer", "lib/workspace"],
  // The two kinds of conversation, each built on the composer; a run also works on the workspace.
  ["lib/code", "lib/chat"],
  // The shell opens projects and conversations of every area, so it stands on all of them.
  "lib/shell",
  "views/theme",
  "views/ui",
  "views/message",
  // The composer, its pickers and its context meter, which both kinds of conversation and the settings show.
  "views/composer",
  ["views/workspace", "views/settings"],
  // A conversation shows the workspace's terminals and pickers and the settings' rule editor.
  ["views/code", "views/chat"],
  // The shell mounts every area.
  "views/shell",
  "main",
];

import path from "node:path";

const SOURCES = path.join(import.meta.dirname, "src");

// The folder of LAYERS that holds a path inside src/, with the index of its layer; undefined when none does.
function placeOf(relative) {
  const withoutExtension = relative.replace(/\.[^/]*$/, "");
  let found;
  LAYERS.forEach((entry, index) => {
    for (const folder of [entry].flat()) {
      const holds = relative.startsWith(`${folder}/`) || withoutExtension === folder;
      if (holds && (found === undefined || folder.length > found.folder.length)) found = { folder, index };
    }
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
    docs: { description: "Refuses an import from a higher layer of the interface, or from a peer" },
    schema: [],
    messages: {
      upward: "{{from}} may not import {{to}}: it lies in a higher layer (see ui/layers.js).",
      peer: "{{from}} may not import {{to}}: they are peers in one layer (see ui/layers.js).",
      unplaced: "{{path}} lies in no layer: give its folder a place in ui/layers.js.",
    },
  },
  create(context) {
    const importer = path.relative(SOURCES, context.filename).split(path.sep).join("/");
    const from = placeOf(importer);
    if (from === undefined) {
      context.report({ loc: { line: 1, column: 0 }, messageId: "unplaced", data: { path: importer } });
      return {};
    }
    const check = (source) => {
      if (source?.type !== "Literal" || typeof source.value !== "string") return;
      const target = insideSources(context.filename, source.value);
      if (target === undefined) return;
      const to = placeOf(target);
      if (to === undefined) context.report({ node: source, messageId: "unplaced", data: { path: target } });
      else if (to.folder !== from.folder && to.index >= from.index) {
        const messageId = to.index > from.index ? "upward" : "peer";
        context.report({ node: source, messageId, data: { from: from.folder, to: to.folder } });
      }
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
