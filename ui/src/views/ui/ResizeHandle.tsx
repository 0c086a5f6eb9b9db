import { type KeyboardEvent, type PointerEvent, useRef } from "react";
import { clamp } from "@/lib/base/numbers";
import "./ResizeHandle.css";

const KEY_STEP = 24;

/** For each edge: the pointer's coordinate that matters, and the direction and keys that make the box grow. */
const EDGES = {
  left: { axis: "clientX", outwards: -1, grow: "ArrowLeft", shrink: "ArrowRight" },
  right: { axis: "clientX", outwards: 1, grow: "ArrowRight", shrink: "ArrowLeft" },
  top: { axis: "clientY", outwards: -1, grow: "ArrowUp", shrink: "ArrowDown" },
  bottom: { axis: "clientY", outwards: 1, grow: "ArrowDown", shrink: "ArrowUp" },
} as const;

interface ResizeHandleProps {
  label: string;
  /** The edge of the positioned parent that the handle lies on. */
  edge: keyof typeof EDGES;
  min: number;
  /** Asked at each step, since it usually follows the window's size. */
  max(): number;
  /** The size last chosen, for assistive technology. Resizing starts from the parent's real size. */
  size?: number;
  onResize(size: number): void;
  onReset(): void;
  /** Called as a drag or a key begins to resize, before the size is read. */
  onStart?(): void;
}

/** Resizes its parent by dragging or by the arrow keys; a double click resets it. */
export function ResizeHandle({ label, edge, min, max, size, onResize, onReset, onStart }: ResizeHandleProps) {
  const { axis, outwards, grow, shrink } = EDGES[edge];
  const drag = useRef<{ pointer: number; size: number }>(null);
  const resize = (wanted: number) => onResize(Math.round(clamp(wanted, min, max())));

  function sizeOfParent(handle: HTMLElement): number {
    const box = handle.parentElement?.getBoundingClientRect();
    return (axis === "clientX" ? box?.width : box?.height) || (size ?? min);
  }

  function startDrag(event: PointerEvent<HTMLElement>): void {
    if (event.button !== 0) return;
    // A press here starts no text selection in the views beside it, however far the pointer goes; the handle
    // still takes the focus, for the arrow keys.
    event.preventDefault();
    event.currentTarget.focus();
    onStart?.();
    event.currentTarget.setPointerCapture(event.pointerId);
    drag.current = { pointer: event[axis], size: sizeOfParent(event.currentTarget) };
  }

  function followDrag(event: PointerEvent): void {
    if (drag.current) resize(drag.current.size + (event[axis] - drag.current.pointer) * outwards);
  }

  function step(event: KeyboardEvent<HTMLElement>): void {
    if (event.key !== grow && event.key !== shrink) return;
    event.preventDefault();
    onStart?.();
    resize(sizeOfParent(event.currentTarget) + (event.key === grow ? KEY_STEP : -KEY_STEP));
  }

  return (
    <div
      role="separator"
      tabIndex={0}
      className="ui-resize"
      data-edge={edge}
      aria-label={label}
      aria-orientation={axis === "clientX" ? "vertical" : "horizontal"}
      aria-valuenow={size}
      aria-valuemin={min}
      onPointerDown={startDrag}
      onMouseDown={(event) => {
        event.preventDefault();
        event.currentTarget.focus();
      }}
      onPointerMove={followDrag}
      onLostPointerCapture={() => (drag.current = null)}
      onKeyDown={step}
      onDoubleClick={onReset}
    />
  );
}
