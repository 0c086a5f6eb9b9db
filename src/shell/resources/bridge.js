// Runs in the top frame before the page's own scripts, and gives it the object that ui/src/lib/platform/ipc/bridge.ts
// describes. Any frame can reach the message handler, so each message carries a secret kept in this closure.
function install({ secret, origin, serviceUrl, mediaBase }) {
  if (window !== window.top || `${location.protocol}//${location.host}` !== origin) return;

  const handler = window.webkit.messageHandlers.zuvo;
  const page = crypto.randomUUID();
  const post = (kind, id = 0, command = "", args = "") =>
    handler.postMessage([secret, kind, id, command, args, page]);

  const calls = new Map();
  const channels = new Map();
  const listeners = new Map();
  let lastId = 0;

  function settle(id, how, value) {
    calls.get(id)?.[how](value);
    calls.delete(id);
  }

  function callSafely(callback, value) {
    try {
      callback?.(value);
    } catch (error) {
      reportError(error);
    }
  }

  const deliver = {
    ok: (id, result) => settle(id, "resolve", result),
    error: (id, error) => settle(id, "reject", error),
    frame: (id, frame) => callSafely(channels.get(id), frame),
    event: (name, payload) => listeners.get(name)?.forEach(({ handler }) => callSafely(handler, payload)),
  };

  // The shell answers each request at once, with an empty text when nothing is waiting; it then wakes the page
  // with this event once something arrives. The wake carries nothing, so one from anywhere else does no harm,
  // and it can come before the answer's continuation has begun to wait for it.
  let woken = false;
  let wake = () => {};
  document.addEventListener("zuvo-batch-waiting", () => {
    woken = true;
    wake();
  });
  const nextWake = () =>
    new Promise((resolve) => {
      wake = resolve;
      if (woken) resolve();
    });

  async function receive() {
    for (;;) {
      woken = false;
      const batch = await post("receive");
      if (batch === "") await nextWake();
      else for (const [kind, key, value] of JSON.parse(batch)) deliver[kind](key, value);
    }
  }

  // The back end takes only valid Unicode, and a text cut in the page can end in half a character.
  const wellFormed = (_key, value) => (typeof value === "string" ? value.toWellFormed() : value);

  function invoke(command, args = {}) {
    return new Promise((resolve, reject) => {
      const text = JSON.stringify(args, wellFormed);
      calls.set(++lastId, { resolve, reject });
      post("invoke", lastId, command, text);
    });
  }

  function listen(event, handler) {
    const entry = { handler };
    const others = () => (listeners.get(event) ?? []).filter((other) => other !== entry);
    listeners.set(event, [...others(), entry]);
    return () => void listeners.set(event, others());
  }

  function openChannel(onFrame) {
    const channel = ++lastId;
    channels.set(channel, onFrame);
    return {
      channel,
      close: () => void (channels.delete(channel) && post("close-channel", channel)),
      acknowledge: (count) => channels.has(channel) && post("acknowledge-channel", channel, "", `${count}`),
    };
  }

  const assetUrl = (path) => `asset://localhost/${encodeURIComponent(path)}`;
  const mediaUrl = (path) => (mediaBase ? `${mediaBase}/${encodeURIComponent(path)}` : assetUrl(path));

  document.addEventListener("mousedown", (event) => {
    if (event.button !== 0 || !event.target.hasAttribute?.("data-drag-region")) return;
    event.preventDefault();
    invoke(event.detail === 2 ? "plugin:window|toggle_maximize" : "plugin:window|start_dragging");
  });

  const afterCrash = post("open").then((ended) => ended === true);
  const bridge = Object.freeze({ serviceUrl, invoke, listen, openChannel, assetUrl, mediaUrl, afterCrash });
  Object.defineProperty(window, "__ZUVO__", { value: bridge });
  receive();
}
