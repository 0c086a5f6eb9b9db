import { parseJson } from "@/lib/base/json";

/** Closes what is open in JSON text that was cut off. */
function repair(text: string): string {
  const closers: string[] = [];
  let inString = false;
  for (let at = 0; at < text.length; at++) {
    const character = text[at];
    if (inString && character === "\\") at++;
    else if (character === '"') inString = !inString;
    else if (inString) continue;
    else if (character === "{" || character === "[") closers.unshift(character === "{" ? "}" : "]");
    else if (character === "}" || character === "]") closers.shift();
  }
  // Outside a string the text may stop inside a number or a keyword.
  let body = inString
    ? `${text.replace(/\\(u[\da-f]{0,3})?$/i, "")}"`
    : text.replace(/[a-z.+-]+$/i, (word) => (/^(true|false|null)$/.test(word) ? word : ""));
  if (closers[0] === "}") body = body.replace(/([{,])\s*"(?:[^"\\]|\\.)*"\s*:?\s*$/, "$1");
  return body.replace(/[,:\s]+$/, "") + closers.join("");
}

export function parsePartialJson(text: string): unknown {
  return parseJson(text) ?? parseJson(repair(text.trim()));
}
