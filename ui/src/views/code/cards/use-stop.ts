import { useState } from "react";
import { failureText } from "@/lib/platform/errors";
import { isUnexplainedRejection } from "@/lib/platform/ipc";

/** Runs a request to stop something, and keeps what came of it. */
export function useStop(request: () => Promise<string | null | void>, failure: string) {
  const [state, setState] = useState<{ stopping?: boolean; note?: string; problem?: string }>({});

  async function stop() {
    setState({ stopping: true });
    try {
      setState({ note: (await request()) ?? undefined });
    } catch (error) {
      setState({ problem: isUnexplainedRejection(error) ? failure : failureText(error, failure) });
    }
  }

  return { ...state, stop, label: state.stopping ? "Stopping…" : "Stop" };
}
