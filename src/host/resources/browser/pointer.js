// Glides a drawn pointer to the element that the agent is about to use, so that the user can follow. It takes
// no events and changes nothing that the page does.
function movePointer(request) {
  const PULSE_DELAY = 440;
  const HIDE_DELAY = 4500;
  const STYLE = `
    .pointer, .pulse { position: absolute; left: 0; top: 0; opacity: 0; }
    .pointer {
      transition: transform 480ms cubic-bezier(.22,.8,.24,1), opacity 220ms ease;
      filter: drop-shadow(0 3px 6px rgba(0,0,0,.35));
    }
    .pulse {
      width: 34px; height: 34px; margin: -17px; box-sizing: border-box; border-radius: 50%;
      border: 2px solid rgba(124,92,255,.9); background: rgba(124,92,255,.18);
    }
    @media (prefers-reduced-motion: reduce) {
      .pointer { transition: opacity 120ms; }
      .pulse { display: none; }
    }`;

  function svg(tag, attributes) {
    const node = document.createElementNS("http://www.w3.org/2000/svg", tag);
    for (const [name, value] of Object.entries(attributes)) node.setAttribute(name, value);
    return node;
  }

  // Built node by node: a page's security policy may forbid markup and style elements.
  function createCursor(x, y) {
    const host = document.createElement("div");
    host.setAttribute("aria-hidden", "true");
    host.style.cssText =
      "all:initial;position:fixed;left:0;top:0;width:0;height:0;z-index:2147483647;pointer-events:none;";
    const sheet = new CSSStyleSheet();
    sheet.replaceSync(STYLE);
    const pulse = Object.assign(document.createElement("div"), { className: "pulse" });
    const pointer = svg("svg", { class: "pointer", width: 24, height: 24, viewBox: "0 0 24 24" });
    pointer.append(
      svg("path", {
        d: "M4 2.5l15 8.2-6.4 1.8-2.6 6.3L4 2.5z",
        fill: "#7c5cff",
        stroke: "#fff",
        "stroke-width": 1.6,
        "stroke-linejoin": "round",
      }),
    );
    pointer.style.transform = `translate(${x}px, ${y}px)`;

    const root = host.attachShadow({ mode: "closed" });
    root.adoptedStyleSheets = [sheet];
    root.append(pulse, pointer);
    (document.documentElement ?? document.body).append(host);
    pointer.getBoundingClientRect(); // settles the start of the glide
    return Object.assign(host, { pointer, pulse });
  }

  function playPulse({ pulse }, x, y) {
    Object.assign(pulse.style, { left: `${x}px`, top: `${y}px` });
    for (const running of pulse.getAnimations()) running.cancel();
    pulse.animate(
      { transform: ["scale(.3)", "scale(1.5)"], opacity: [0.95, 0] },
      { duration: 520, easing: "ease-out" },
    );
  }

  const inside = (position, length) => Math.round(Math.max(4, Math.min(position, length - 4)));

  try {
    const element = document.querySelector(`[data-zuvo-ref="${CSS.escape(request.ref)}"]`);
    if (!element) return { ok: true, moved: false };
    element.scrollIntoView({ block: "center", inline: "center", behavior: "instant" });
    const box = element.getBoundingClientRect();
    const x = inside(box.left + Math.min(box.width / 2, 120), innerWidth);
    const y = inside(box.top + box.height / 2, innerHeight);

    if (!window.__zuvoCursor?.isConnected) window.__zuvoCursor = createCursor(x, y + 40);
    const cursor = window.__zuvoCursor;
    clearTimeout(cursor.hideTimer);
    Object.assign(cursor.pointer.style, { opacity: 1, transform: `translate(${x}px, ${y}px)` });
    if (request.action !== "press") setTimeout(() => playPulse(cursor, x, y), PULSE_DELAY);
    cursor.hideTimer = setTimeout(() => (cursor.pointer.style.opacity = 0), HIDE_DELAY);
    return { ok: true, moved: true };
  } catch {
    return { ok: true, moved: false };
  }
}
