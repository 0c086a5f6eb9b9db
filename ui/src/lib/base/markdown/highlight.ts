// Only the languages below are loaded, so that the rest of highlight.js stays out of the bundle.
import hljs from "highlight.js/lib/core";
import bash from "highlight.js/lib/languages/bash";
import css from "highlight.js/lib/languages/css";
import javascript from "highlight.js/lib/languages/javascript";
import json from "highlight.js/lib/languages/json";
import python from "highlight.js/lib/languages/python";
import sql from "highlight.js/lib/languages/sql";
import typescript from "highlight.js/lib/languages/typescript";
import xml from "highlight.js/lib/languages/xml";

for (const [name, language] of Object.entries({ bash, css, javascript, json, python, sql, typescript, xml }))
  hljs.registerLanguage(name, language);

const MAX_DETECTED_LENGTH = 8000;
/** The languages that a block is highlighted as when it names them; any other is guessed. */
const KNOWN = new Map(
  Object.entries({
    javascript: "javascript",
    js: "javascript",
    jsx: "javascript",
    typescript: "typescript",
    ts: "typescript",
    tsx: "typescript",
    python: "python",
    py: "python",
    bash: "bash",
    sh: "bash",
    shell: "bash",
    json: "json",
    sql: "sql",
    css: "css",
    html: "xml",
    xml: "xml",
  }),
);

const DETECTED = [...new Set(KNOWN.values())];

/** HTML in which all of the code is escaped. Nothing when the code is better left plain. */
export function highlight(code: string, language: string): string | undefined {
  const known = KNOWN.get(language);
  if (known) return hljs.highlight(code, { language: known, ignoreIllegals: true }).value;
  return code.length > MAX_DETECTED_LENGTH ? undefined : hljs.highlightAuto(code, DETECTED).value;
}
