import { Dialog as Primitive } from "radix-ui";
import { type ComponentProps, useRef } from "react";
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
  className,
  children,
  ...rest
}: ModalProps) {
  const opener = useRef<Element>(null);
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
            onInteractOutside={ignoreNotices}
            {...rest}
          >
            <Primitive.Title hidden aria-label={label} />
            {children}
          </Primitive.Content>
        </Primitive.Overlay>
      </Primitive.Portal>
    </Primitive.Root>
  );
}
