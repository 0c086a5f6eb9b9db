/** WebKit ends a composition before it sends the Enter that confirmed it; only the key code tells. */
export const isComposing = (event: KeyboardEvent) => event.isComposing || event.keyCode === 229;
