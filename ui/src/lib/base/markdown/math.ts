// Models write math in several notations. The parser knows one, "$$", so that prices stay prices.

const CODE = /(```[\s\S]*?(?:```|$)|~~~[\s\S]*?(?:~~~|$)|`[^`\n]*`)/;
const SINGLE_DOLLAR = /(?<![\\$\w])\$(?!\s)([^$\n]+?)(?<!\s)\$(?![\w$])/g;
const LOOKS_LIKE_MATH = /[\\^_{}]|^[a-z]$|^-?\d+(\.\d+)?$|^[a-z]\s*[=<>].+/i;

function normalizeProse(text: string): string {
  return text
    .replace(
      /^([ \t]*)\$\$((?:(?!\$\$).)+)\$\$[ \t]*$/gm,
      (_, indent, math) => `${indent}$$\n${indent}${math}\n${indent}$$`,
    )
    .replace(/\\\[([\s\S]+?)\\\]/g, (_, math: string) => `\n$$\n${math.trim()}\n$$\n`)
    .replace(/\\\((.+?)\\\)/g, (_, math: string) => `$$${math.trim()}$$`)
    .replace(SINGLE_DOLLAR, (span, math: string) => (LOOKS_LIKE_MATH.test(math) ? `$$${math}$$` : span));
}

export function normalizeMath(text: string): string {
  return text
    .split(CODE)
    .map((part, index) => (index % 2 === 0 ? normalizeProse(part) : part))
    .join("");
}
