// Lets a card in the transcript point at a task in the Background tasks pane.
import { create } from "zustand";

export interface TaskFocus {
  /** Differs between two requests for the same task. */
  nonce: number;
  processId: string;
}

export const useTaskFocus = create<{ focus?: TaskFocus }>(() => ({}));

let nonce = 0;

export const backgroundTaskFocus = {
  open: (processId: string) => useTaskFocus.setState({ focus: { nonce: ++nonce, processId } }),
  clear: () => useTaskFocus.setState({ focus: undefined }),
};
