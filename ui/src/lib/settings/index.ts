export * from "./feature-flags";
export * from "./labels";
export { clampTerminalCap } from "./normalize";
export * from "./record";
export { useSettings } from "./state";
export * from "./store";
