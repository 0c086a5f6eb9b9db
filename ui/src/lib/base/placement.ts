// Where small floating things open beside what they belong to. Rectangles are in window pixels.
import { clamp } from "./numbers";

/** The least room below its trigger in which a dropdown still opens downwards. */
const ROOM_BELOW = 240;
const HINT_GAP = 8;
const HINT_MARGIN = 12;

interface Edges {
  top: number;
  bottom: number;
}

/** A dropdown opens below its trigger, unless the room there is short and there is more above. */
export function dropdownSide(trigger: Edges, windowHeight: number): "top" | "bottom" {
  const below = windowHeight - trigger.bottom;
  return below < ROOM_BELOW && trigger.top > below ? "top" : "bottom";
}

/** A hint's tip sits centred above its button, or below it when it would come too near the top. */
export function hintPosition(
  button: Edges & { left: number; width: number },
  tip: { width: number; height: number },
  windowWidth: number,
): { left: number; top: number } {
  const above = button.top - HINT_GAP - tip.height;
  const centred = button.left + (button.width - tip.width) / 2;
  return {
    left: clamp(centred, HINT_MARGIN, windowWidth - HINT_MARGIN - tip.width),
    top: above < HINT_MARGIN ? button.bottom + HINT_GAP : above,
  };
}
