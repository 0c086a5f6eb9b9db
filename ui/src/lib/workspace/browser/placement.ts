/** Where the page's native view goes. It lies above the whole interface, so it must keep out of the way. */
import type { BrowserBounds } from "@/lib/platform/ipc";

const OCCLUDER_GAP = 8;
const MIN_WIDTH_BESIDE_OCCLUDER = 120;

export interface Edges {
  left: number;
  top: number;
  right: number;
  bottom: number;
}

export interface Placement {
  bounds: BrowserBounds;
  visible: boolean;
}

interface Surroundings {
  /** The rectangles that the view must stay inside. */
  clips: Edges[];
  /** Floating elements, such as menus, that it should not cover. */
  occluders: Edges[];
  allowed: boolean;
}

function overlap(...boxes: Edges[]): Edges | undefined {
  const left = Math.max(...boxes.map((box) => box.left));
  const top = Math.max(...boxes.map((box) => box.top));
  const right = Math.min(...boxes.map((box) => box.right));
  const bottom = Math.min(...boxes.map((box) => box.bottom));
  return right - left >= 1 && bottom - top >= 1 ? { left, top, right, bottom } : undefined;
}

export function placeView(box: Edges, { clips, occluders, allowed }: Surroundings): Placement {
  const clipped = overlap(box, ...clips);
  const area = clipped ?? box;
  const [y, right, bottom] = [Math.round(area.top), Math.round(area.right), Math.round(area.bottom)];
  let x = Math.round(area.left);
  for (const occluder of occluders) {
    const beside = Math.ceil(occluder.right + OCCLUDER_GAP);
    const covers = overlap(occluder, { left: x, top: y, right, bottom });
    if (covers && right - beside >= MIN_WIDTH_BESIDE_OCCLUDER) x = beside;
  }
  return {
    bounds: { x, y, width: Math.max(1, right - x), height: Math.max(1, bottom - y) },
    visible: allowed && clipped !== undefined,
  };
}

export function hasMoved(before: Placement | undefined, after: Placement): boolean {
  if (before?.visible !== after.visible) return true;
  const [a, b] = [before.bounds, after.bounds];
  const shifts = [a.x - b.x, a.y - b.y, a.x + a.width - b.x - b.width, a.y + a.height - b.y - b.height];
  return shifts.some((shift) => Math.abs(shift) > 1);
}
