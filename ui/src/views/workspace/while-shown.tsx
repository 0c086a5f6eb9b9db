import type { ComponentType } from "react";
import { type NavigationState, useNavigation } from "@/lib/platform/navigation";
import { useProject } from "@/lib/platform/project/store";

/**
 * The shell keeps a closed panel's view mounted. This gives `View` a life that starts when it comes into
 * sight and ends when it leaves or the project changes, so that a closed view does no work.
 */
export function whileShown(isShown: (state: NavigationState) => boolean, View: ComponentType): ComponentType {
  return function Shown() {
    const shown = useNavigation((state) => state.area === "code" && isShown(state));
    const root = useProject((state) => state.project?.path);
    return shown && <View key={root} />;
  };
}
