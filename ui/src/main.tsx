import "./views/theme/index.css";
import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { startHistory } from "./lib/history";
import { App } from "./views/shell/App";
import { installPageHandlers } from "./views/shell/page-handlers";
import { UpdateNotice } from "./views/shell/UpdateNotice";
import { ErrorBoundary, ToastProvider, TooltipLayer } from "./views/ui";

const root = document.getElementById("root");
if (!root) throw new Error("Zuvo AI root element is missing");

installPageHandlers();
startHistory();
createRoot(root).render(
  <StrictMode>
    <ErrorBoundary>
      <ToastProvider>
        <App />
        <UpdateNotice />
        <TooltipLayer />
      </ToastProvider>
    </ErrorBoundary>
  </StrictMode>,
);
