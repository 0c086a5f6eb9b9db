export { Composer, type ComposerHandle, type ComposerProps } from "./Composer";
export type { MentionSource } from "./use-completion-menu";
export { ModelPicker } from "./ModelPicker";
export { useAttachmentPolicy } from "./use-attachment-policy";
