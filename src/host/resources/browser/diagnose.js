// The errors recorded so far, and what else looks wrong with the page.
function diagnose(opts) {
  const ALERTS = "[role=alert], [data-testid*=error i], .error, #webpack-dev-server-client-overlay";
  const MAX_REQUESTS = 20;
  const collapse = (text) => (text ?? "").replace(/\s+/g, " ").trim();

  function checks() {
    const broken = [...document.images].filter((image) => image.complete && image.naturalWidth === 0).length;
    const alerts = [...document.querySelectorAll(ALERTS)]
      .map((element) => collapse(element.innerText).slice(0, 160).toWellFormed())
      .filter(Boolean)
      .slice(0, 5);
    return [
      [document.readyState !== "complete", "loading", document.readyState],
      [!document.title.trim(), "empty_title", "No document title"],
      [collapse(document.body?.innerText).length < 2, "empty_body", "Almost no visible text"],
      [broken > 0, "broken_images", `${broken} broken image(s)`],
      [alerts.length > 0, "visible_errors", alerts.join(" | ")],
    ]
      .filter(([holds]) => holds)
      .map(([, id, detail]) => ({ id, detail }));
  }

  function network() {
    if (!window.performance?.getEntriesByType) return null;
    const found = performance
      .getEntriesByType("resource")
      .filter((entry) => ["fetch", "xmlhttprequest"].includes(entry.initiatorType))
      .filter((entry) => /^https?:\/\//i.test(entry.name))
      .sort((a, b) => a.startTime - b.startTime);
    const requests = found.slice(0, MAX_REQUESTS).map((entry) => {
      const { origin, pathname } = new URL(entry.name);
      return {
        url: (origin + pathname).slice(0, 256),
        initiator: entry.initiatorType,
        start_ms: entry.startTime,
      };
    });
    return { requests, truncated: found.length > MAX_REQUESTS };
  }

  return {
    url: location.href,
    title: document.title,
    readyState: document.readyState,
    checks: checks(),
    events: window.__zuvoDiag?.drain(opts.clear !== false) ?? [],
    ...(opts.include_network && { network: network() }),
  };
}
