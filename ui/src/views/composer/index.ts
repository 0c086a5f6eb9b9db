export { Composer, type ComposerHandle, type ComposerProps } from "./Composer";
export type { MentionSource } from "./use-completion-menu";
