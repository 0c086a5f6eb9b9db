// Marks the query in a page without touching the nodes that React owns.

const MARK_MS = 1800;

export function findMatches(page: HTMLElement, query: string): Range[] {
  const wanted = new RegExp(query.replace(/[.*+?^${}()|[\]\\]/g, "\\$&"), "gi");
  const walker = document.createTreeWalker(page, NodeFilter.SHOW_TEXT);
  const ranges: Range[] = [];
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    if (node.parentElement?.closest("input, textarea, option, script, style")) continue;
    for (const match of (node.textContent ?? "").matchAll(wanted)) {
      const range = new Range();
      range.setStart(node, match.index);
      range.setEnd(node, match.index + match[0].length);
      ranges.push(range);
    }
  }
  return ranges;
}

/** Returns the function that removes the highlights. */
export function highlightMatches(ranges: Range[], current: Range | undefined): () => void {
  const highlights = globalThis.CSS?.highlights;
  highlights?.set("settings-match", new Highlight(...ranges.filter((range) => range !== current)));
  if (current) highlights?.set("settings-current", new Highlight(current));
  return () => ["settings-match", "settings-current"].forEach((name) => highlights?.delete(name));
}

/** Scrolls to the setting with this text and marks it for a moment. Answers whether the page shows it. */
export function revealSetting(page: HTMLElement, text: string): boolean {
  const found = [...page.querySelectorAll<HTMLElement>("div, span, p, h2, h3, h4, label, legend")].findLast(
    (element) => element.childElementCount <= 1 && element.textContent.trim() === text,
  );
  if (!found) return false;
  const marked = found.closest<HTMLElement>(".st-row") ?? found;
  marked.scrollIntoView({ block: "center" });
  marked.dataset.revealed = "";
  setTimeout(() => delete marked.dataset.revealed, MARK_MS);
  return true;
}
