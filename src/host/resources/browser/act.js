// Clicks, types, presses a key or scrolls, as the agent's tool asks.
function act(request) {
  const element = request.ref && document.querySelector(`[data-zuvo-ref="${CSS.escape(request.ref)}"]`);

  function requireElement() {
    if (!element)
      throw new Error(`No element with ref ${request.ref}. Read the page again for current refs.`);
  }

  function approach() {
    requireElement();
    element.scrollIntoView({ block: "center" });
    element.focus?.();
  }

  function click() {
    approach();
    // An SVG element has no click() of its own.
    if (element.click) element.click();
    else element.dispatchEvent(new MouseEvent("click", { bubbles: true, cancelable: true }));
  }

  function type() {
    approach();
    if (element.type === "password" || element.getAttribute("autocomplete")?.toLowerCase().startsWith("cc-"))
      throw new Error("Refusing to type into a password or card field.");
    const text = String(request.text ?? "");
    if (element.isContentEditable) {
      element.textContent = text;
    } else {
      // Frameworks replace the element's own setter, and ignore a change that went through it.
      const kind = { TEXTAREA: HTMLTextAreaElement, SELECT: HTMLSelectElement }[element.tagName];
      Object.getOwnPropertyDescriptor((kind ?? HTMLInputElement).prototype, "value").set.call(element, text);
    }
    for (const name of ["input", "change"]) element.dispatchEvent(new Event(name, { bubbles: true }));
  }

  function press() {
    const target = element || document.activeElement || document.body;
    const { key } = request;
    for (const name of ["keydown", "keypress", "keyup"])
      target.dispatchEvent(new KeyboardEvent(name, { key, code: key, bubbles: true, cancelable: true }));
    if (key === "Enter" && target.form && !target.isContentEditable) {
      // From the prototype, since a field named "requestSubmit" or "submit" hides the form's own.
      const { requestSubmit, submit } = HTMLFormElement.prototype;
      (typeof requestSubmit === "function" ? requestSubmit : submit).call(target.form);
    }
  }

  function scroll() {
    const distance = Math.round(innerHeight * 0.8);
    scrollBy({ top: request.direction === "up" ? -distance : distance, behavior: "instant" });
  }

  const actions = { click, type, press, scroll };
  try {
    if (!Object.hasOwn(actions, request.action)) throw new Error(`Unknown action ${request.action}`);
    actions[request.action]();
    return { ok: true };
  } catch (error) {
    return { ok: false, error: error?.message || String(error) };
  }
}
