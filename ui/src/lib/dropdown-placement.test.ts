import { expect, it } from "vitest";
import { dropdownSide } from "./dropdown-placement";

it.each([
  [{ top: 100, bottom: 152 }, 800, "bottom"],
  [{ top: 508, bottom: 560 }, 800, "bottom"],
  [{ top: 520, bottom: 572 }, 800, "top"],
  // Short of room below, and shorter still above.
  [{ top: 100, bottom: 152 }, 360, "bottom"],
])("opens a trigger at %j in a window %i high to the %s", (trigger, height, side) =>
  expect(dropdownSide(trigger, height)).toBe(side),
);
