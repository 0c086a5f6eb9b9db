import { type KeyboardEvent, type MouseEvent, type PointerEvent, useEffect, useRef, useState } from "react";
import { FITTED, zoomTo } from "@/lib/workspace/zoom";
import { Button, IconButton } from "@/views/ui";

const STEP = 1.25;
const DOUBLE_CLICK_SCALE = 2.5;
const KEY_FACTORS: Record<string, number> = { "+": STEP, "=": STEP, "-": 1 / STEP };

function fromCentre(stage: Element, { clientX, clientY }: { clientX: number; clientY: number }) {
  const { left, top, width, height } = stage.getBoundingClientRect();
  return { x: clientX - left - width / 2, y: clientY - top - height / 2 };
}

export function ZoomableImage({ path, src }: { path: string; src: string }) {
  const [zoom, setZoom] = useState(FITTED);
  const stage = useRef<HTMLDivElement>(null);
  /** Where the pointer holds the image, while it is dragged. */
  const grip = useRef<{ x: number; y: number }>(undefined);
  const zoomBy = (factor: number) => setZoom(zoomTo(zoom, zoom.scale * factor));

  // React's wheel listeners are passive, and could not keep Ctrl+wheel from zooming the page.
  useEffect(() => {
    const element = stage.current;
    if (!element) return;
    const onWheel = (event: WheelEvent) => {
      event.preventDefault();
      const factor = Math.exp(-event.deltaY * (event.ctrlKey ? 0.01 : 0.0015));
      setZoom((before) => zoomTo(before, before.scale * factor, fromCentre(element, event)));
    };
    element.addEventListener("wheel", onWheel, { passive: false });
    return () => element.removeEventListener("wheel", onWheel);
  }, []);

  function onKeyDown({ key }: KeyboardEvent): void {
    if (key === "0") setZoom(FITTED);
    else if (KEY_FACTORS[key]) zoomBy(KEY_FACTORS[key]);
  }

  function onDoubleClick(event: MouseEvent): void {
    setZoom(
      zoom.scale === 1 ? zoomTo(zoom, DOUBLE_CLICK_SCALE, fromCentre(event.currentTarget, event)) : FITTED,
    );
  }

  function startDrag(event: PointerEvent): void {
    if (event.button !== 0 || zoom.scale <= 1) return;
    event.currentTarget.setPointerCapture(event.pointerId);
    grip.current = { x: event.clientX - zoom.x, y: event.clientY - zoom.y };
  }

  function drag({ clientX, clientY }: PointerEvent): void {
    if (grip.current) setZoom({ ...zoom, x: clientX - grip.current.x, y: clientY - grip.current.y });
  }

  return (
    <div className="image-preview">
      <div
        ref={stage}
        className="preview-stage"
        role="img"
        tabIndex={0}
        aria-label={`${path}. Zoom with the wheel, plus and minus.`}
        data-pans={zoom.scale > 1 || undefined}
        onKeyDown={onKeyDown}
        onDoubleClick={onDoubleClick}
        onPointerDown={startDrag}
        onPointerMove={drag}
        onLostPointerCapture={() => (grip.current = undefined)}
      >
        <img
          src={src}
          alt=""
          draggable={false}
          style={{ translate: `${zoom.x}px ${zoom.y}px`, scale: zoom.scale }}
        />
      </div>
      <div className="image-zoom-bar">
        <IconButton icon="minus" size="sm" label="Zoom out" onClick={() => zoomBy(1 / STEP)} />
        <Button
          variant="ghost"
          size="sm"
          aria-label="Fit to window"
          title="Fit to window"
          onClick={() => setZoom(FITTED)}
        >
          {Math.round(zoom.scale * 100)}%
        </Button>
        <IconButton icon="plus" size="sm" label="Zoom in" onClick={() => zoomBy(STEP)} />
      </div>
    </div>
  );
}
