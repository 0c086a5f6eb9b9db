import { createContext } from "react";

/** What the view around a message lets its content do. Buttons appear only for what is offered. */
export interface MessageActions {
  runCommand?(command: string): void;
  sendPrompt?(prompt: string): void;
}

export const MessageActionsContext = createContext<MessageActions>({});
