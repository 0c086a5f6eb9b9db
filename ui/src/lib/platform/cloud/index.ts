export * from "../addresses";
export { ApiError, readServiceError } from "./api-error";
export * from "./auth";
export * from "./http-client";
export * from "./chat-records";
export * from "./conversations";
