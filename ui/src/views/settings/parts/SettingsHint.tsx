import { useEffect, useId, useRef, useState } from "react";
import { hintPosition } from "@/lib/base/placement";
import { BUBBLE_CLASS, classNames, IconButton, useFollowWindow } from "@/views/ui";

/** Long enough to cross from the button to its tip. */
const CLOSE_DELAY_MS = 150;

/** A question mark whose tip shows while it is hovered or focused, and while the pointer is on the tip. */
export function SettingsHint({ text }: { text: string }) {
  const id = useId();
  const button = useRef<HTMLButtonElement>(null);
  const tip = useRef<HTMLDivElement>(null);
  const closing = useRef<ReturnType<typeof setTimeout>>(undefined);
  const [open, setOpen] = useState(false);

  const show = () => {
    clearTimeout(closing.current);
    setOpen(true);
  };
  const hide = () => {
    clearTimeout(closing.current);
    closing.current = setTimeout(() => setOpen(false), CLOSE_DELAY_MS);
  };
  useEffect(() => () => clearTimeout(closing.current), []);

  useFollowWindow(open, () => {
    if (!button.current || !tip.current) return;
    const { left, top } = hintPosition(
      button.current.getBoundingClientRect(),
      tip.current.getBoundingClientRect(),
      window.innerWidth,
    );
    tip.current.style.translate = `${Math.round(left)}px ${Math.round(top)}px`;
  });

  return (
    <>
      <IconButton
        ref={button}
        size="sm"
        icon="help"
        label="More information"
        tooltip=""
        aria-describedby={open ? id : undefined}
        onPointerEnter={show}
        onPointerLeave={hide}
        onFocus={show}
        onBlur={hide}
      />
      {/* Fixed, so that it leaves the row, but inside the settings, which take the pointer from the rest. */}
      {open && (
        <div
          ref={tip}
          id={id}
          role="tooltip"
          className={classNames(BUBBLE_CLASS, "st-hint-tip")}
          onPointerEnter={show}
          onPointerLeave={hide}
        >
          {text}
        </div>
      )}
    </>
  );
}
