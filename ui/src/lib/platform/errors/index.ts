export * from "./chat-errors";
export * from "./describe";
export { isExpectedUserError } from "./error-report-format";
export * from "./error-reporter";
export * from "./ollama-errors";
export * from "./turn-refusal";
