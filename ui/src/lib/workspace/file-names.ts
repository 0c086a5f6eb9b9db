// Paths inside the project, which are relative and use "/" alone, and what a file's name says about it.
import { matchTitle } from "@/lib/session/conversations/search";
import { fileName } from "@/lib/base/wording";

export type PreviewKind = "image" | "audio" | "video" | "markdown" | "text";

/** Turns "value: keys with spaces between" into a table from key to value. */
function byWord<Value extends string>(table: Partial<Record<Value, string>>): Map<string, Value> {
  const rows = Object.entries(table) as [Value, string][];
  return new Map(rows.flatMap(([value, words]) => words.split(" ").map((word) => [word, value] as const)));
}

const PREVIEW_KINDS = byWord<PreviewKind>({
  image: "png jpg jpeg gif webp avif bmp ico svg",
  audio: "mp3 wav m4a aac ogg oga opus flac",
  video: "mp4 m4v mov webm ogv",
  markdown: "md markdown",
});

const LANGUAGE_BY_NAME = byWord({
  dockerfile: "dockerfile",
  bash: ".bashrc .zshrc .profile .bash_profile",
  ini: ".gitconfig .editorconfig .env",
});

const LANGUAGE_BY_EXTENSION = byWord({
  typescript: "ts tsx mts cts",
  javascript: "js jsx mjs cjs",
  json: "json jsonc",
  css: "css",
  scss: "scss",
  xml: "html htm xml svg vue",
  python: "py",
  bash: "sh bash zsh",
  sql: "sql",
  markdown: "md markdown",
  yaml: "yml yaml",
  rust: "rs",
  go: "go",
  java: "java",
  cpp: "c h cc cpp hpp",
  ini: "toml ini",
  php: "php",
  ruby: "rb",
  csharp: "cs",
  kotlin: "kt kts",
  swift: "swift",
  dockerfile: "dockerfile",
  diff: "diff patch",
});

/** Empty for the project's root. */
export const parentOf = (path: string) => path.slice(0, Math.max(0, path.lastIndexOf("/")));
export const childPath = (folder: string, name: string) => (folder ? `${folder}/${name}` : name);
export const isWithin = (path: string, folder: string) => path === folder || path.startsWith(`${folder}/`);

/** The extension keeps its dot. A dot in first position starts none. */
export function splitName(name: string): [base: string, extension: string] {
  const dot = name.lastIndexOf(".");
  return dot > 0 ? [name.slice(0, dot), name.slice(dot)] : [name, ""];
}

const extensionOf = (path: string) => splitName(fileName(path))[1].slice(1).toLowerCase();

export const previewKind = (path: string): PreviewKind => PREVIEW_KINDS.get(extensionOf(path)) ?? "text";

export function languageOf(path: string): string | undefined {
  const name = fileName(path).toLowerCase();
  if (name.startsWith("dockerfile.")) return "dockerfile";
  return LANGUAGE_BY_NAME.get(name) ?? LANGUAGE_BY_EXTENSION.get(extensionOf(name));
}

/** The code editor's name for the file's language, which calls bash "shell"; plain text where there is none. */
export function editorLanguageOf(path: string): string {
  const language = languageOf(path) ?? "plaintext";
  return language === "bash" ? "shell" : language;
}

/** `name`, or the first of "name copy", "name copy 2"... that is not taken. */
export function freeName(name: string, taken: readonly string[]): string {
  const [base, extension] = splitName(name);
  let candidate = name;
  for (let copy = 1; taken.includes(candidate); copy++)
    candidate = `${base} copy${copy > 1 ? ` ${copy}` : ""}${extension}`;
  return candidate;
}

export function nameProblem(name: string): string | undefined {
  if (!name) return "Enter a name.";
  if (/[/\\\0]/.test(name)) return "A name cannot contain slashes.";
  return name === "." || name === ".." ? "That name is not allowed." : undefined;
}

/** The items whose path matches what was typed, best first. */
export function rankByPath<Item extends { path: string }>(items: readonly Item[], typed: string): Item[] {
  const query = typed.trim().toLowerCase();
  return items
    .flatMap((item) => {
      const match = matchTitle(query, item.path);
      return match ? [{ item, score: match.score }] : [];
    })
    .sort((a, b) => b.score - a.score)
    .map(({ item }) => item);
}

export function formatFileSize(bytes: number): string {
  if (bytes < 1024) return `${bytes} B`;
  if (bytes < 1024 ** 2) return `${(bytes / 1024).toFixed(bytes < 10_240 ? 1 : 0)} KB`;
  return `${(bytes / 1024 ** 2).toFixed(1)} MB`;
}
