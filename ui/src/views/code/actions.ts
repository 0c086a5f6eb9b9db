import { createContext } from "react";

/** What the turns and cards of a transcript can ask of the conversation around them. */
export interface ConversationActions {
  viewDiff?(path: string): void;
  openFile?(path: string): void;
  retry?(assistantTurnId: string): void;
  editAndResend?(userTurnId: string, text: string): Promise<unknown>;
  togglePlan?(turnId: string): void;
  runPlan?(turnId: string): void;
  /** Offered when a local model runs without device optimisation. */
  optimizeAndResend?(): void;
  importExternalRules?: boolean;
}

export const ConversationActionsContext = createContext<ConversationActions>({});
