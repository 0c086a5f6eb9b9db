import { Dialog as Primitive } from "radix-ui";
import { type ComponentProps, useCallback, useRef, useState } from "react";
import { createPortal } from "react-dom";
import { focusMainArea, isInSight } from "@/lib/base/main-focus";
import { classNames } from "./class-names";
import { useEscape } from "./use-escape";
import "./Modal.css";

export interface ModalProps extends Omit<ComponentProps<typeof Primitive.Content>, "title"> {
  /** The accessible name. */
  label: string;
  /** A modal that is only mounted while it shows can leave this out. */
  open?: boolean;
  onClose(): void;
  /** While true, neither Escape nor a press outside closes it. */
  busy?: boolean;
  size?: "sm" | "md" | "lg" | "xl";
  /** "top" keeps a modal whose height changes from jumping. */
  position?: "center" | "top";
  /**
   * Where the focus goes when it closes, if that is in sight; else back to where it was before, and when that
   * is gone too, to the main area.
   */
  returnFocusTo?: () => HTMLElement | null;
  /** Keeps the contents, and all they hold, while it is closed, out of sight; else they go with it. */
  keepMounted?: boolean;
}

/** Toasts lie above a modal, and dismissing one is not a wish to close it. */
function ignoreNotices(event: Event): void {
  if (event.target instanceof Element && event.target.closest("[data-above-modals]")) event.preventDefault();
}

/**
 * A bare surface over a backdrop, which holds the focus until it closes; `Dialog` adds the usual furniture.
 * The focus starts on the element marked `data-autofocus`, else on the first field, else on the surface.
 */
export function Modal({
  label,
  open = true,
  onClose,
  busy,
  size = "md",
  position = "center",
  returnFocusTo,
  keepMounted,
  className,
  children,
  ...rest
}: ModalProps) {
  const opener = useRef<Element>(null);
  // Kept contents live in a box of their own, which the surface takes in each time it opens; closed, the box
  // is in no document at all.
  const [keptBox] = useState(() => (keepMounted ? makeKeptBox() : null));
  const takeIn = useCallback(
    (place: HTMLElement | null) => {
      if (keptBox) place?.append(keptBox);
    },
    [keptBox],
  );
  // The dialog library listens for Escape only on its topmost layer, and hands that to the layer below a
  // closing one only after the page next draws; a quick second Escape would fall between the two.
  useEscape(open, () => void (busy || onClose()));

  function takeFocus(event: Event): void {
    const surface = event.target as HTMLElement;
    opener.current = document.activeElement;
    event.preventDefault();
    const first =
      surface.querySelector<HTMLElement>("[data-autofocus]:enabled") ??
      surface.querySelector<HTMLElement>(".ui-input:enabled");
    (first ?? surface).focus();
  }

  function returnFocus(event: Event): void {
    event.preventDefault();
    const target = [returnFocusTo?.(), opener.current].find(isInSight);
    if (target) target.focus();
    else focusMainArea();
  }

  return (
    <Primitive.Root open={open} onOpenChange={() => busy || onClose()}>
      <Primitive.Portal>
        <Primitive.Overlay className="ui-backdrop" data-position={position}>
          <Primitive.Content
            className={classNames("ui-modal", className)}
            data-size={size}
            aria-describedby={undefined}
            onOpenAutoFocus={takeFocus}
            onCloseAutoFocus={returnFocus}
            onInteractOutside={(event) =>
              keptBox && !isBackdropOf(event.target, keptBox) ? event.preventDefault() : ignoreNotices(event)
            }
            {...rest}
          >
            <Primitive.Title hidden aria-label={label} />
            {keptBox ? <div ref={takeIn} className="ui-modal-kept" /> : children}
          </Primitive.Content>
        </Primitive.Overlay>
      </Primitive.Portal>
      {keptBox && createPortal(children, keptBox)}
    </Primitive.Root>
  );
}

const TAB_STOPS =
  "a[href], button:enabled, input:enabled, select:enabled, textarea:enabled, [contenteditable='true'], [tabindex]:not([tabindex='-1'])";

/**
 * The dialog library tells a press in a menu that the contents opened from one outside by its own tree, which
 * kept contents are not part of; so such a modal closes only for a press on its own backdrop.
 */
function isBackdropOf(target: EventTarget | null, keptBox: HTMLElement): boolean {
  return target instanceof Element && target.matches(".ui-backdrop") && target.contains(keptBox);
}

function makeKeptBox(): HTMLElement {
  const box = document.createElement("div");
  box.className = "ui-modal-kept";
  // The dialog library loops Tab through what its own tree holds, which kept contents are not part of.
  box.addEventListener("keydown", (event) => {
    if (event.key !== "Tab" || event.altKey || event.ctrlKey || event.metaKey || event.defaultPrevented)
      return;
    const surface = box.closest<HTMLElement>(".ui-modal");
    const stops = [...(surface?.querySelectorAll<HTMLElement>(TAB_STOPS) ?? [])].filter(
      (stop) => stop.getClientRects().length > 0,
    );
    if (document.activeElement !== (event.shiftKey ? stops[0] : stops.at(-1))) return;
    event.preventDefault();
    (event.shiftKey ? stops.at(-1) : stops[0])?.focus();
  });
  return box;
}
