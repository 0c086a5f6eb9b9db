import { expect, it } from "vitest";
import { dropdownSide, hintPosition } from "./placement";

it.each([
  [{ top: 100, bottom: 152 }, 800, "bottom"],
  [{ top: 508, bottom: 560 }, 800, "bottom"],
  [{ top: 520, bottom: 572 }, 800, "top"],
  // Short of room below, and shorter still above.
  [{ top: 100, bottom: 152 }, 360, "bottom"],
])("opens a dropdown whose trigger is at %j in a window %i high to the %s", (trigger, height, side) =>
  expect(dropdownSide(trigger, height)).toBe(side),
);

it.each([
  ["centred above", { left: 400, top: 300 }, { left: 350, top: 232 }],
  ["kept inside on the left", { left: 20, top: 300 }, { left: 12, top: 232 }],
  ["kept inside on the right", { left: 780, top: 300 }, { left: 688, top: 232 }],
  ["below when too near the top", { left: 400, top: 60 }, { left: 350, top: 88 }],
])("places a hint's tip %s", (_, at, placed) =>
  expect(hintPosition({ ...at, width: 20, bottom: at.top + 20 }, { width: 120, height: 60 }, 820)).toEqual(
    placed,
  ),
);
