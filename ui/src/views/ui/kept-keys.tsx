import { type ReactNode, Suspense, useEffect, useLayoutEffect } from "react";
import { type HeldKeys, holdKeysTypedIn, typeIntoMessageBox } from "@/lib/base/early-keys";
import { type NavigationState, useNavigation } from "@/lib/platform/navigation";

/** The keys kept for the field of the view that is on its way. */
let kept: HeldKeys | undefined;
/** How many views that take the kept keys are loading. */
let loading = 0;
/** Whether such a view came up in the commit under way. */
let cameUp = false;

function letGo(): void {
  kept?.stop();
  kept = undefined;
}

/** Stands in for the view while it loads, and keeps the keys typed meanwhile. */
function KeepKeys({ wanted }: { wanted: (state: NavigationState) => boolean }): null {
  useLayoutEffect(() => {
    // Keys kept from a focus that has moved since are not what is typed for this view.
    if (!kept?.holding) {
      letGo();
      kept = holdKeysTypedIn();
    }
    loading += 1;
    const unsubscribe = useNavigation.subscribe((state) => {
      if (!wanted(state)) letGo();
    });
    return () => {
      unsubscribe();
      loading -= 1;
      // The view comes up in the same commit as this goes, and takes the keys once it has put the focus in its
      // field, which can be after this commit. Where it does not come (another view was chosen, or its loading
      // failed) nothing would take them, and the keys would be held from where the focus is for good.
      queueMicrotask(() => {
        if (loading === 0 && !cameUp) letGo();
      });
    };
  }, [wanted]);
  return null;
}

function CameUp(): null {
  useLayoutEffect(() => {
    cameUp = true;
    queueMicrotask(() => {
      cameUp = false;
    });
  }, []);
  return null;
}

/**
 * Loads a view that loads on first use and then puts the focus in a field of its own, a search say. Until then
 * the focus is still where it was, in the composer or on the button that asked for the view, so the keys typed
 * until the field has it are kept for the field, which takes them with `takeKeptKeys`. Once `wanted` no longer
 * holds, as when the view is closed before it is up, or once the view is no longer on its way, the keys are let
 * go to land where they would have. `wanted` is read while the view loads: give a function that lives as long
 * as the page.
 */
export function KeepingKeysWhileLoading({
  wanted,
  fallback,
  children,
}: {
  wanted: (state: NavigationState) => boolean;
  fallback?: ReactNode;
  children: ReactNode;
}) {
  const standIn = (
    <>
      {fallback}
      <KeepKeys wanted={wanted} />
    </>
  );
  return (
    <Suspense fallback={standIn}>
      {children}
      <CameUp />
    </Suspense>
  );
}

/** The keys typed while the view was on its way, for the field that is about to take the focus. */
export function takeKeptKeys(): readonly string[] {
  const keys: string[] = [];
  kept?.handTo((typed) => keys.push(...typed));
  letGo();
  return keys;
}

/**
 * For a view whose message box takes the focus when it comes: types what was typed while the view was on its way
 * into the box, as the person typed it.
 */
export function useKeptKeysInMessageBox(): void {
  // The box has taken the focus by now, when the view was drawn.
  useEffect(() => {
    const typedEarly = takeKeptKeys();
    if (typedEarly.length > 0 && document.activeElement?.matches("[data-composer-input]"))
      typeIntoMessageBox(typedEarly);
  }, []);
}
