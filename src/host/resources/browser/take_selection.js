// What the user picked, handed out once.
function takeSelection() {
  const result = window.__zuvoSelector?.result ?? null;
  if (window.__zuvoSelector) window.__zuvoSelector.result = null;
  return result;
}
