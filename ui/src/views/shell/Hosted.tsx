import { Suspense } from "react";
import { ErrorBoundary, KeepingKeysWhileLoading, LoadingState } from "@/views/ui";
import { FIELD_VIEWS, HOSTED_VIEWS, type Slot } from "./hosted-views";

/** Shows another area's view, so that neither its loading nor its failure takes the window with it. */
export function Hosted({ slot, quiet }: { slot: Slot; quiet?: boolean }) {
  const View = HOSTED_VIEWS[slot];
  const fieldWanted = FIELD_VIEWS[slot];
  const loading = !quiet && <LoadingState />;
  const view = View && <View />;
  return (
    <ErrorBoundary key={slot}>
      {fieldWanted ? (
        <KeepingKeysWhileLoading wanted={fieldWanted} fallback={loading}>
          {view}
        </KeepingKeysWhileLoading>
      ) : (
        <Suspense fallback={loading}>{view}</Suspense>
      )}
    </ErrorBoundary>
  );
}
