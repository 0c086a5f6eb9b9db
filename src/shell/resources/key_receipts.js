// Runs in every frame, in a world of its own that the page cannot reach, and tells the shell of each key that
// reaches the page. It listens before any of the page's listeners, and the page finishes with the key before it
// takes the next event from the shell.
for (const type of ["keydown", "keyup"]) {
  const tell = (event) => event.isTrusted && window.webkit.messageHandlers.keyHandled.postMessage(0);
  addEventListener(type, tell, { capture: true });
}
