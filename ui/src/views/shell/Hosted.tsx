import { Suspense } from "react";
import { ErrorBoundary, LoadingState } from "@/views/ui";
import { HOSTED_VIEWS, type Slot } from "./hosted-views";

/** Shows another area's view, so that neither its loading nor its failure takes the window with it. */
export function Hosted({ slot, quiet }: { slot: Slot; quiet?: boolean }) {
  const View = HOSTED_VIEWS[slot];
  return (
    <ErrorBoundary key={slot}>
      <Suspense fallback={!quiet && <LoadingState />}>{View && <View />}</Suspense>
    </ErrorBoundary>
  );
}
