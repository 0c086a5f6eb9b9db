import hljs from "highlight.js/lib/common";
import dockerfile from "highlight.js/lib/languages/dockerfile";

hljs.registerLanguage("dockerfile", dockerfile);

const MAX_DETECTED_LENGTH = 8000;
const DETECTED = ["javascript", "typescript", "python", "bash", "json", "sql", "css", "xml"];

/** HTML in which all of the code is escaped. Nothing when the code is better left plain. */
export function highlight(code: string, language: string): string | undefined {
  const known = language === "shell" ? "bash" : language;
  if (hljs.getLanguage(known)) return hljs.highlight(code, { language: known, ignoreIllegals: true }).value;
  return code.length > MAX_DETECTED_LENGTH ? undefined : hljs.highlightAuto(code, DETECTED).value;
}
