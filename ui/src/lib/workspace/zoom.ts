import { clamp } from "@/lib/base/numbers";

export interface Zoom {
  scale: number;
  x: number;
  y: number;
}

export const FITTED: Zoom = { scale: 1, x: 0, y: 0 };

/** `point` is relative to the stage's centre. Above scale 1, what lies under it stays there. */
export function zoomTo(zoom: Zoom, wanted: number, point = { x: 0, y: 0 }): Zoom {
  const scale = clamp(wanted, 0.25, 8);
  if (scale === 1) return FITTED;
  const ratio = scale / zoom.scale;
  const anchor = scale > 1 ? point : FITTED;
  return { scale, x: anchor.x - (anchor.x - zoom.x) * ratio, y: anchor.y - (anchor.y - zoom.y) * ratio };
}
