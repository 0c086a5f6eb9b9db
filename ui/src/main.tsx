// The first frame waits for this script and shows only the launch screen, so it holds only what that draws: such
// files import what they use from its own file rather than from an index, which would bring in all the rest.
import "./views/theme/index.css";
import "./views/ui/styles";
import { lazy, StrictMode, Suspense } from "react";
import { flushSync } from "react-dom";
import { createRoot } from "react-dom/client";
import { afterFirstPaint } from "./views/shell/first-paint";
import { App } from "./views/shell/App";
import { installPageHandlers } from "./views/shell/page-handlers";
import { ErrorBoundary } from "./views/ui/ErrorBoundary";
import { ToastProvider } from "./views/ui/ToastProvider";
import { TooltipLayer } from "./views/ui/TooltipLayer";

// Drawn only once an update is under way, so it loads after the first frame.
const UpdateNotice = lazy(async () => {
  await afterFirstPaint();
  return { default: (await import("./views/shell/UpdateNotice")).UpdateNotice };
});

const root = document.getElementById("root");
if (!root) throw new Error("Zuvo AI root element is missing");

installPageHandlers();
// Started before the window's services, which look for the conversations that it restores.
void afterFirstPaint()
  .then(() => import("./views/shell/services"))
  .then(({ startHistory }) => startHistory());
// Rendered before this script ends rather than in a later task of React's, which would let the page draw a
// frame without the launch screen first and wait for the next one.
const reactRoot = createRoot(root);
flushSync(() =>
  reactRoot.render(
    <StrictMode>
      <ErrorBoundary>
        <ToastProvider>
          <App />
          <Suspense>
            <UpdateNotice />
          </Suspense>
          <TooltipLayer />
        </ToastProvider>
      </ErrorBoundary>
    </StrictMode>,
  ),
);
