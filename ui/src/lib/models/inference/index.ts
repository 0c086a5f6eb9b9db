export * from "./catalogue";
export * from "./catalogue-model";
export * from "./chat-stream";
export type * from "./request";
export * from "./run-id";
