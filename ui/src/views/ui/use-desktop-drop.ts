import { type RefObject, useEffect, useEffectEvent } from "react";
import { type FileDrag, listen } from "@/lib/platform/ipc";

/**
 * Hands over the paths of the files that are dropped from the desktop onto `target`. The window reports the
 * drop point in its own logical points, which are the page's CSS pixels already.
 */
export function useDesktopDrop(target: RefObject<HTMLElement | null>, onPaths: (paths: string[]) => void) {
  const take = useEffectEvent(({ paths, position: { x, y } }: FileDrag) => {
    const box = target.current?.getBoundingClientRect();
    if (box && x >= box.left && x <= box.right && y >= box.top && y <= box.bottom) onPaths(paths);
  });
  useEffect(() => listen("shell://drag-drop", (drag) => take(drag)), []);
}
