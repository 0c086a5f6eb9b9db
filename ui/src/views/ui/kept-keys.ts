import { useLayoutEffect } from "react";
import { type HeldKeys, holdKeysTypedIn } from "@/lib/base/early-keys";
import { type NavigationState, useNavigation } from "@/lib/platform/navigation";

/** The keys kept for the field of the view that is on its way. */
let kept: HeldKeys | undefined;

function letGo(): void {
  kept?.stop();
  kept = undefined;
}

/**
 * Stands in for a view that loads on first use and then puts the focus in a field of its own, a search say.
 * The focus is still where it was, in the composer or on the button that asked for the view, so the keys typed
 * until the field has it are kept for the field, which takes them with `takeKeptKeys`. Once `wanted` no longer
 * holds, as when the view is closed before it is up, the keys are let go to land where they would have.
 * `wanted` is read while the view loads: give a function that lives as long as the page.
 */
export function KeepKeys({ wanted }: { wanted: (state: NavigationState) => boolean }): null {
  useLayoutEffect(() => {
    kept ??= holdKeysTypedIn();
    return useNavigation.subscribe((state) => {
      if (!wanted(state)) letGo();
    });
  }, [wanted]);
  return null;
}

/** The keys typed while the view was on its way, for the field that is about to take the focus. */
export function takeKeptKeys(): readonly string[] {
  const keys: string[] = [];
  kept?.handTo((typed) => keys.push(...typed));
  letGo();
  return keys;
}
