export * from "./addresses";
export { ApiError, readServiceError } from "./api-error";
export * from "./auth";
export * from "./http-client";
