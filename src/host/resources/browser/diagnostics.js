// Runs before the page's own scripts and keeps its latest errors. The page behaves as it would without it.
function recordDiagnostics() {
  if (window.__zuvoDiag) return;
  const MAX = 60;
  const MSG = 320;
  let entries = [];

  const cut = (text, length) => text.slice(0, length).toWellFormed();
  const keyOf = (entry) => `${entry.level}|${entry.kind}|${entry.message.slice(0, 96)}`;

  function record(level, kind, text, source) {
    const message = cut(String(text).replace(/\s+/g, " ").trim(), MSG);
    const entry = { t: Date.now(), level, kind, message };
    if (source) entry.source = cut(source, 120);
    if (!message || entries.some((other) => keyOf(other) === keyOf(entry))) return;
    entries = [...entries, entry].slice(-MAX);
  }

  function format(value) {
    // As JSON, an error is "{}".
    if (typeof value === "string" || value instanceof Error) return String(value);
    try {
      return JSON.stringify(value) ?? String(value);
    } catch {
      // Such as a BigInt, or an object that holds itself.
      try {
        return String(value);
      } catch {
        return Object.prototype.toString.call(value);
      }
    }
  }

  for (const level of ["error", "warn"]) {
    const original = console[level];
    console[level] = function (...values) {
      record(level, "console", values.map(format).join(" "));
      return original.apply(this, values);
    };
  }

  addEventListener("error", (event) =>
    record("error", "uncaught", event.message ?? "", `${event.filename}:${event.lineno}`),
  );
  addEventListener("unhandledrejection", ({ reason }) =>
    record("error", "promise", reason?.message || reason),
  );

  const originalFetch = window.fetch;
  window.fetch = async function (...values) {
    const [resource] = values;
    const address = typeof resource === "string" ? resource : (resource?.url ?? resource?.href ?? "");
    const path = String(address).split("?")[0];
    try {
      const response = await originalFetch.apply(this, values);
      if (!response.ok) record("error", "fetch", `${response.status} ${path.slice(-96)}`);
      return response;
    } catch (error) {
      record("error", "fetch", `${error} ${path.slice(-64)}`);
      throw error;
    }
  };

  window.__zuvoDiag = {
    drain(clear) {
      const drained = [...entries];
      if (clear) entries = [];
      return drained;
    },
  };
}
