const SHELL_LANGUAGES = new Set(["bash", "sh", "shell", "zsh", "console", "terminal"]);

const OWN_EXTENSIONS = new Set(
  "js mjs ts tsx jsx py sh json sql css scss less html xml yaml yml md c cpp cs java go rs rb php swift kt dockerfile toml ini graphql".split(
    " ",
  ),
);

const EXTENSIONS = new Map(
  Object.entries({
    javascript: "js",
    typescript: "ts",
    python: "py",
    bash: "sh",
    shell: "sh",
    zsh: "sh",
    markdown: "md",
    "c++": "cpp",
    csharp: "cs",
    golang: "go",
    rust: "rs",
    ruby: "rb",
    kotlin: "kt",
  }),
);

export const isShellLanguage = (language: string) => SHELL_LANGUAGES.has(language);

export function codeFileName(language: string): string {
  return `code.${EXTENSIONS.get(language) ?? (OWN_EXTENSIONS.has(language) ? language : "txt")}`;
}

/** The commands of a shell block, without prompts and comments. */
export function runnableCommands(code: string): string {
  return code
    .split("\n")
    .map((line) => line.replace(/^\s*[$>] /, "").trimEnd())
    .filter((line) => line.trim() && !line.trimStart().startsWith("#"))
    .join("\n");
}
