// What the open chat is busy with. It outlives the view, so a reply goes on while the code area shows.
import { create } from "zustand";
import { useChats } from "@/lib/chat/store";
import type { MessageImage } from "@/lib/base/images";
import type { ChatStep } from "../agent/chips";
import type { CodeRunView } from "../code-runner/run";

export interface RunningTurn {
  controller: AbortController;
  /** Absent while the chat is being cut back for a resend. */
  replyId?: number;
  lastEventAt: number;
  steps: ChatStep[];
  images: MessageImage[];
  runs: CodeRunView[];
}

/** A reply that another window or device is still writing. */
export interface FollowedReply {
  controller: AbortController;
  replyId: number;
  text: string;
}

interface PaneState {
  turn?: RunningTurn;
  followed?: FollowedReply;
  /** A failure that belongs to no message. */
  error?: string;
}

export const usePane = create<PaneState>(() => ({}));

export const isBusy = ({ turn, followed }: PaneState) => Boolean(turn ?? followed);

useChats.subscribe(({ active }, before) => {
  if (active?.id === before.active?.id) return;
  const { turn, followed } = usePane.getState();
  turn?.controller.abort();
  followed?.controller.abort();
  usePane.setState({}, true);
});
