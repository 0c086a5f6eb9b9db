import { useEffect, useEffectEvent, useState } from "react";
import type { FigureImage } from "@/lib/chat/documents/model";

type ShownFigure = FigureImage & { address: string };

/** Draws again whenever `key` changes, and not at all without one. Undefined while drawing, null on failure. */
export function useFigure(key: string | undefined, draw: () => Promise<FigureImage | null>) {
  const [drawn, setDrawn] = useState<{ key: string; figure: ShownFigure | null }>();
  const onDraw = useEffectEvent(draw);
  useEffect(() => {
    if (key === undefined) return;
    let wanted = true;
    let address = "";
    void onDraw().then((image) => {
      if (!wanted) return;
      if (image)
        address = URL.createObjectURL(new Blob([image.png], { type: `image/${image.format ?? "png"}` }));
      setDrawn({ key, figure: image && { ...image, address } });
    });
    return () => {
      wanted = false;
      if (address) URL.revokeObjectURL(address);
    };
  }, [key]);
  return drawn && drawn.key === key ? drawn.figure : undefined;
}
