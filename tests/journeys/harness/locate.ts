/** What to look for. A text matches a whole accessible name or text; a RegExp matches any part of it. */
export interface Query {
  css?: string;
  /** The accessible name of a control, or of whatever `css` selects. */
  name?: string | RegExp;
  /** The innermost element that shows this text. */
  text?: string | RegExp;
  /** A selector for the region to search. */
  within?: string;
}

export type Target = string | RegExp | Query;

interface PageQuery {
  css?: string;
  name?: [string, string];
  text?: [string, string];
  within?: string;
}

function pattern(wanted?: string | RegExp): [string, string] | undefined {
  if (wanted instanceof RegExp) return [wanted.source, wanted.flags];
  return wanted === undefined ? undefined : [`^${wanted.replace(/[.*+?^${}()|[\]\\]/g, "\\$&")}$`, ""];
}

/** A bare text or RegExp names a control. */
export function toPageQuery(target: Target): PageQuery {
  const query = typeof target === "string" || target instanceof RegExp ? { name: target } : target;
  return { ...query, name: pattern(query.name), text: pattern(query.text) };
}

/** Runs in the page, so it may use nothing outside itself. Gives the visible matches in document order. */
export function locate(query: PageQuery): HTMLElement[] {
  const controls = "button, a, input, textarea, select, summary, [contenteditable], [role], [aria-label]";
  const tidy = (text?: string | null) => (text ?? "").replace(/\s+/g, " ").trim();
  const names = (element: HTMLElement) => [
    element.getAttribute("aria-label") ?? element.innerText,
    document.getElementById(element.getAttribute("aria-labelledby") ?? "")?.textContent,
    (element as HTMLInputElement).labels?.[0]?.textContent,
    element.getAttribute("placeholder"),
  ];

  const selector = query.css ?? (query.name ? controls : "body *");
  let found = [...document.querySelectorAll<HTMLElement>(selector)];
  if (query.within) found = found.filter((element) => element.closest(query.within!));
  if (query.text)
    found = found.filter((element) => new RegExp(...query.text!).test(tidy(element.textContent)));
  found = found.filter((element) => element.checkVisibility({ visibilityProperty: true }));
  if (query.name)
    found = found.filter((element) =>
      names(element).some((name) => name && new RegExp(...query.name!).test(tidy(name))),
    );
  return query.name || query.text
    ? found.filter((element) => !found.some((other) => other !== element && element.contains(other)))
    : found;
}
