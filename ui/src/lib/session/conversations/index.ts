export * from "./chat-unread";
export * from "./code-conversations";
export * from "./local-projects";
export * from "./relative-time";
export * from "./titles";
