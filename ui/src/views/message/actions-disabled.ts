import { createContext } from "react";

/**
 * Whether the actions of the messages within are disabled, as they are while a run goes on. Only the controls
 * read it, so that a run's start and end redraw those and not every message.
 */
export const ActionsDisabledContext = createContext(false);
