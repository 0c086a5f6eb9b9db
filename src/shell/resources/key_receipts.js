// Runs in every frame, in a world of its own that the page cannot reach, and tells the shell of each key and
// each press or release of the pointer that reaches the page. It listens before any of the page's listeners,
// and the page finishes with the event before it takes the next one from the shell.
for (const type of ["keydown", "keyup"]) {
  const tell = (event) => event.isTrusted && window.webkit.messageHandlers.keyHandled.postMessage(0);
  addEventListener(type, tell, { capture: true });
}
// Not mousedown and mouseup, which a page that cancels the pointerdown never gets. A click can move the focus
// a moment later, from a timer that it starts, as a list that closes does: the receipt comes after those.
const tellPress = () => window.webkit.messageHandlers.pressHandled.postMessage(0);
for (const type of ["pointerdown", "pointerup"]) {
  const tell = (event) => event.isTrusted && setTimeout(() => setTimeout(tellPress));
  addEventListener(type, tell, { capture: true });
}
