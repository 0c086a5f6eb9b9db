import { useLayoutEffect } from "react";
import { useNavigation } from "@/lib/platform/navigation";

let typed = "";
let stop: (() => void) | undefined;

function keep(event: KeyboardEvent): void {
  if (event.key.length !== 1 || event.ctrlKey || event.metaKey || event.altKey || event.isComposing) return;
  event.preventDefault();
  event.stopPropagation();
  typed += event.key;
}

function startKeeping(): void {
  if (stop) return;
  typed = "";
  window.addEventListener("keydown", keep, true);
  const unsubscribe = useNavigation.subscribe(({ searchDialogOpen }) => searchDialogOpen || takeEarlyKeys());
  stop = () => {
    window.removeEventListener("keydown", keep, true);
    unsubscribe();
    stop = undefined;
  };
}

/** Stops keeping keys, and gives those typed since the search dialog was asked for. */
export function takeEarlyKeys(): string {
  stop?.();
  const text = typed;
  typed = "";
  return text;
}

/**
 * Stands in for the search dialog while its code loads on first use. The focus is still where it was, in the
 * composer say, so the characters typed until the search field has the focus are kept for that field instead
 * of landing there. Closing the dialog before it is up lets the keys go where they went before.
 */
export function SearchLoading(): null {
  useLayoutEffect(startKeeping, []);
  return null;
}
