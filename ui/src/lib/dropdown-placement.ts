/** The least room below its trigger in which a dropdown still opens downwards. */
const ROOM_BELOW = 240;

/** A dropdown opens below its trigger, unless the room there is short and there is more above. */
export function dropdownSide(
  trigger: { top: number; bottom: number },
  windowHeight: number,
): "top" | "bottom" {
  const below = windowHeight - trigger.bottom;
  return below < ROOM_BELOW && trigger.top > below ? "top" : "bottom";
}
