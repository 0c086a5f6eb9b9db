export * from "./deferred";
export * from "./fake-bridge";
export * from "./memory-storage";
export * from "./scripted-service";
export * from "./scripted-chat";
