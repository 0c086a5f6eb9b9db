export * from "./actions";
export * from "./state";
export * from "./projects";
