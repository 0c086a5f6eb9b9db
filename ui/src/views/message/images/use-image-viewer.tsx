import { type MouseEvent, useState } from "react";
import type { MessageImage } from "@/lib/base/images";
import { ImageViewer } from "./ImageViewer";

/** `show(index)` is the click handler of a thumbnail; `viewer` belongs anywhere in the tree. */
export function useImageViewer(images: readonly MessageImage[]) {
  const [shown, setShown] = useState<{ index: number; origin: DOMRect }>();
  return {
    show: (index: number) => (event: MouseEvent) =>
      setShown({ index, origin: event.currentTarget.getBoundingClientRect() }),
    viewer: shown && (
      <ImageViewer
        images={images}
        {...shown}
        onIndexChange={(index) => setShown({ ...shown, index })}
        onClose={() => setShown(undefined)}
      />
    ),
  };
}
