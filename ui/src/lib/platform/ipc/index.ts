/** Everything that the interface says to the back end, and hears from it, passes through this folder. */
import { transport } from "./transport";

export { appWindow, onDeepLink } from "./app-window";
export { authIpc, type AuthTokens } from "./areas/auth";
export type * from "./areas/background-agents";
export type * from "./areas/browser";
export type * from "./areas/git";
export type * from "./areas/hooks";
export type * from "./areas/instructions";
export type * from "./areas/mcp";
export type * from "./areas/ollama";
export type * from "./areas/plugins";
export type * from "./areas/run";
export type * from "./areas/system";
export type * from "./areas/terminal";
export type * from "./areas/workspace";
export * from "./ask-user";
export * from "./ask-user-answers";
export { onCommandFailure } from "./call";
export { ipcClient } from "./client";
export { type ContextCategory, type ContextItem, type ContextSnapshot } from "./context-snapshot";
export { readDroppedFile } from "./dropped-file";
export * from "./decode-run-event";
export {
  answerRefusal,
  failedWith,
  IpcError,
  ipcRejectionCode,
  isExpiredQuestion,
  isMissingFileError,
  isSignedOutStart,
  isUnexplainedRejection,
  isVanishedFolder,
} from "./errors";
export * from "./events";
export * from "./open";
export * from "./platform";
export type * from "./run-event";
export type * from "./run-request";

/** False when the page runs in a plain browser. */
export const isDesktop = transport.available;
/** True when this load of the page replaces one whose process died. */
export const loadedAfterCrash = transport.afterCrash;
