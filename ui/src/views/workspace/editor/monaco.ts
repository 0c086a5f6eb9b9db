// Loads the editor library and sets up what all of its editors share.
import * as monaco from "monaco-editor";
import EditorWorker from "monaco-editor/editor/editor.worker.js?worker";
import CssWorker from "monaco-editor/languages/features/css/css.worker.js?worker";
import HtmlWorker from "monaco-editor/languages/features/html/html.worker.js?worker";
import JsonWorker from "monaco-editor/languages/features/json/json.worker.js?worker";
import TypeScriptWorker from "monaco-editor/languages/features/typescript/ts.worker.js?worker";
import { onThemeChange, themeToken } from "@/lib/platform/settings/theme";
import { suggestCompletion } from "@/lib/workspace/code-completion";
import { type EditorPrefs, lineHeightFor, useEditorPrefs } from "@/lib/workspace/editor-prefs";

export { monaco };
export type Editor = monaco.editor.IStandaloneCodeEditor;

const COMPLETION_DELAY_MS = 350;

const WORKERS: Record<string, new () => Worker> = {
  typescript: TypeScriptWorker,
  javascript: TypeScriptWorker,
  json: JsonWorker,
  css: CssWorker,
  scss: CssWorker,
  less: CssWorker,
  html: HtmlWorker,
  handlebars: HtmlWorker,
  razor: HtmlWorker,
};

const THEMES = {
  light: { name: "zuvo-light", base: "vs", background: "#ffffff" },
  dark: { name: "zuvo-dark", base: "vs-dark", background: "#1e1e1e" },
} as const;

export const FIXED_OPTIONS: monaco.editor.IStandaloneEditorConstructionOptions = {
  automaticLayout: true,
  fontFamily: "ui-monospace, SFMono-Regular, Menlo, monospace",
  padding: { top: 10, bottom: 10 },
  bracketPairColorization: { enabled: true },
  smoothScrolling: true,
  quickSuggestions: { other: true, strings: true, comments: false },
  suggestOnTriggerCharacters: true,
  fixedOverflowWidgets: true,
};

export function optionsFor(prefs: EditorPrefs): monaco.editor.IEditorOptions {
  return {
    wordWrap: prefs.wrap ? "on" : "off",
    minimap: { enabled: prefs.minimap },
    lineNumbers: prefs.lineNumbers ? "on" : "off",
    guides: { indentation: prefs.indentGuides },
    renderWhitespace: prefs.whitespace ? "all" : "selection",
    scrollBeyondLastLine: prefs.scrollPastEnd,
    inlineSuggest: { enabled: prefs.aiAutocomplete },
    fontSize: prefs.fontSize,
    lineHeight: lineHeightFor(prefs.fontSize),
  };
}

function followPageTheme(): void {
  const { name, base, background } =
    THEMES[document.documentElement.dataset.theme === "light" ? "light" : "dark"];
  const colors = { "editor.background": /^#[\da-f]{6}$/i.exec(themeToken("--color-bg"))?.[0] ?? background };
  monaco.editor.defineTheme(name, { base, inherit: true, rules: [], colors });
  monaco.editor.setTheme(name);
}

/** The editor sees one file at a time, so it checks syntax only: every import would look unresolved. */
function configureTypeScript(): void {
  const { typescriptDefaults, javascriptDefaults, ScriptTarget, ModuleKind, ModuleResolutionKind, JsxEmit } =
    monaco.typescript;
  for (const defaults of [typescriptDefaults, javascriptDefaults]) {
    defaults.setCompilerOptions({
      target: ScriptTarget.ESNext,
      module: ModuleKind.ESNext,
      moduleResolution: ModuleResolutionKind.NodeJs,
      jsx: JsxEmit.ReactJSX,
      allowNonTsExtensions: true,
      allowJs: true,
      esModuleInterop: true,
    });
    defaults.setDiagnosticsOptions({ noSemanticValidation: true, noSyntaxValidation: false });
    defaults.setEagerModelSync(true);
  }
}

function wantsCompletions(model: monaco.editor.ITextModel): boolean {
  const editor = monaco.editor.getEditors().find((open) => open.getModel() === model);
  return (
    useEditorPrefs.getState().aiAutocomplete &&
    editor?.getOption(monaco.editor.EditorOption.readOnly) === false
  );
}

const COMPLETIONS: monaco.languages.InlineCompletionsProvider = {
  async provideInlineCompletions(model, position, _context, token) {
    await new Promise((resolve) => setTimeout(resolve, COMPLETION_DELAY_MS));
    if (token.isCancellationRequested || !wantsCompletions(model)) return { items: [] };
    const request = new AbortController();
    token.onCancellationRequested(() => request.abort());
    const insertText = await suggestCompletion(
      {
        path: model.uri.path,
        language: model.getLanguageId(),
        text: model.getValue(),
        offset: model.getOffsetAt(position),
      },
      request.signal,
    );
    return { items: insertText ? [{ insertText, range: monaco.Range.fromPositions(position) }] : [] };
  },
  disposeInlineCompletions() {},
};

self.MonacoEnvironment = { getWorker: (_id, label) => new (WORKERS[label] ?? EditorWorker)() };
configureTypeScript();
followPageTheme();
onThemeChange(followPageTheme);
monaco.languages.registerInlineCompletionsProvider("*", COMPLETIONS);
