export { findToolCall, parseToolCalls, readLenientJson, toolResultBlock } from "./call-forms";
export type { FoundCall, ToolCall, ToolName, WebToolName } from "./call-forms";
export { detectToolKind, MarkupStripper, stripToolMarkup, type ToolKind } from "./markup";
export { parseRunCodeCall, type RunCodeCall } from "./run-code-call";
