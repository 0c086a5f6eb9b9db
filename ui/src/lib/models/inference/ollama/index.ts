export * from "./budget";
export { deleteModel, getVersion, installStatus, listTags, ollamaBaseUrl, pullModel } from "./client";
export type { InstallStatus, OllamaTag, PullProgress } from "./client";
export * from "./health";
export * from "./models";
export { ollamaFetch } from "./proxy";
