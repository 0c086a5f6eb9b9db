// Lets the user pick an element, or drag over an area. What a form holds is never collected.
function select(mode) {
  window.__zuvoSelector?.cleanup();
  if (mode === "off") return null;

  const overlay = document.createElement("div");
  overlay.style.cssText = "position:fixed;inset:0;z-index:2147483647;cursor:crosshair;touch-action:none";
  const highlight = overlay.appendChild(document.createElement("div"));
  highlight.style.cssText =
    "position:absolute;pointer-events:none;border:2px solid #818cf8;background:rgba(129,140,248,.15);box-sizing:border-box";
  const controller = { result: null, cleanup };
  let start;

  function cleanup() {
    overlay.remove();
    document.removeEventListener("keydown", cancelOnEscape, true);
  }

  function finish(result) {
    controller.result = result;
    cleanup();
  }

  function cancelOnEscape(event) {
    if (event.key === "Escape") finish({ cancelled: true });
  }

  function elementAt(x, y) {
    overlay.style.visibility = "hidden";
    const element = document.elementFromPoint(x, y);
    overlay.style.visibility = "";
    return element;
  }

  function selectorOf(element) {
    const steps = [];
    for (let node = element; node && steps.length < 6; node = node.parentElement) {
      const tag = node.localName;
      if (node.id) return [`${tag}#${CSS.escape(node.id)}`, ...steps].join(" > ");
      const alike = [...(node.parentElement?.children ?? [])].filter((other) => other.localName === tag);
      steps.unshift(alike.length > 1 ? `${tag}:nth-of-type(${alike.indexOf(node) + 1})` : tag);
    }
    return steps.join(" > ");
  }

  function describe(element) {
    const { x, y, width, height } = element.getBoundingClientRect();
    const { color, backgroundColor, fontSize, display, gap, padding, borderRadius } =
      getComputedStyle(element);
    const isField = /^(input|textarea|select)$/i.test(element.localName);
    return {
      selector: selectorOf(element),
      tag: element.localName,
      text: isField ? "" : (element.innerText ?? element.textContent).slice(0, 1200).toWellFormed(),
      bounds: { x, y, width, height },
      styles: { color, background: backgroundColor, fontSize, display, gap, padding, borderRadius },
    };
  }

  function regionTo({ clientX, clientY }) {
    return {
      x: Math.min(start.x, clientX),
      y: Math.min(start.y, clientY),
      width: Math.abs(start.x - clientX),
      height: Math.abs(start.y - clientY),
    };
  }

  function sample({ x, y, width, height }) {
    const centres = [1 / 8, 3 / 8, 5 / 8, 7 / 8];
    return centres.flatMap((row) => centres.map((column) => elementAt(x + width * column, y + height * row)));
  }

  function keepFromPage(event) {
    event.preventDefault();
    event.stopPropagation();
  }

  overlay.onpointerdown = (event) => {
    keepFromPage(event);
    start = { x: event.clientX, y: event.clientY };
    overlay.setPointerCapture(event.pointerId);
  };

  overlay.onpointermove = (event) => {
    const box =
      mode === "area" && start
        ? regionTo(event)
        : elementAt(event.clientX, event.clientY)?.getBoundingClientRect();
    if (!box) return;
    const { x, y, width, height } = box;
    Object.assign(highlight.style, {
      left: `${x}px`,
      top: `${y}px`,
      width: `${width}px`,
      height: `${height}px`,
    });
  };

  overlay.onpointerup = (event) => {
    keepFromPage(event);
    if (!start) return;
    const region = mode === "area" ? regionTo(event) : null;
    const found =
      region?.width >= 4 && region.height >= 4 ? sample(region) : [elementAt(event.clientX, event.clientY)];
    finish({
      mode,
      url: location.href,
      title: document.title,
      viewport: { width: innerWidth, height: innerHeight },
      region,
      elements: [...new Set(found)].filter(Boolean).map(describe),
    });
  };

  window.__zuvoSelector = controller;
  document.addEventListener("keydown", cancelOnEscape, true);
  document.documentElement.append(overlay);
  return null;
}
