import { lazy, Suspense } from "react";
import { ErrorBoundary } from "@/views/ui/ErrorBoundary";
import { ToastProvider } from "@/views/ui/ToastProvider";
import { TooltipLayer } from "@/views/ui/TooltipLayer";
import { App } from "./App";
import { afterFirstPaint } from "./first-paint";

// Drawn only once an update is under way, so it loads after the first frame.
const UpdateNotice = lazy(async () => {
  await afterFirstPaint();
  return { default: (await import("./UpdateNotice")).UpdateNotice };
});

/** All that the window shows. */
export function Interface() {
  return (
    <ErrorBoundary>
      <ToastProvider>
        <App />
        <Suspense>
          <UpdateNotice />
        </Suspense>
        <TooltipLayer />
      </ToastProvider>
    </ErrorBoundary>
  );
}
