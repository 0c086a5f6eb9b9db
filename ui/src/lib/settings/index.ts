export * from "./feature-flags";
export * from "../platform/settings/labels";
export { clampTerminalCap } from "../platform/settings/normalize";
export * from "../platform/settings/record";
export { useSettings } from "../platform/settings/state";
export * from "./store";
