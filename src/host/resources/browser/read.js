// The page's text and controls. Each control is marked with a reference that holds until the next read.
function read() {
  const MAX = 150;
  const TEXT = 8000;
  const ROLES = ["button", "link", "tab", "menuitem", "checkbox", "switch", "combobox"];
  const CONTROLS = [
    "a[href], button, input, select, textarea, summary, [onclick]",
    "[contenteditable=''], [contenteditable=true]",
    ...ROLES.map((role) => `[role=${role}]`),
  ].join(",");

  const cut = (text, length) => String(text).slice(0, length).toWellFormed();

  function isVisible(element) {
    const { width, height } = element.getBoundingClientRect();
    const { visibility, display, opacity } = getComputedStyle(element);
    return width >= 2 && height >= 2 && visibility !== "hidden" && display !== "none" && opacity !== "0";
  }

  function describe(element, ref) {
    const tag = element.tagName.toLowerCase();
    const isPassword = element.type === "password";
    const name = [
      element.getAttribute("aria-label"),
      element.innerText,
      isPassword ? "" : element.value,
      ...["placeholder", "title", "alt"].map((attribute) => element.getAttribute(attribute)),
    ].find(Boolean);
    const entry = {
      ref,
      role: element.getAttribute("role") || { a: "link", input: element.type || "text" }[tag] || tag,
      name: cut(`${name ?? ""}`.trim().replace(/\s+/g, " "), 80),
    };
    if (tag === "a") entry.href = element.href;
    if ((tag === "input" || tag === "textarea") && !isPassword) entry.value = cut(element.value, 80);
    return entry;
  }

  for (const marked of document.querySelectorAll("[data-zuvo-ref]")) marked.removeAttribute("data-zuvo-ref");

  const elements = [];
  for (const element of document.querySelectorAll(CONTROLS)) {
    if (elements.length === MAX) break;
    if (element.disabled || !isVisible(element)) continue;
    const ref = `e${elements.length + 1}`;
    element.setAttribute("data-zuvo-ref", ref);
    elements.push(describe(element, ref));
  }

  const text = cut((document.body?.innerText ?? "").replace(/\n{3,}/g, "\n\n"), TEXT);
  return { url: location.href, title: document.title, text, elements };
}
