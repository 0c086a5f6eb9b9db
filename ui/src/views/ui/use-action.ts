import { useState } from "react";
import { failureText as userText } from "@/lib/platform/errors";

/** Runs what a button starts, and holds whether it is under way and why it last failed. */
export function useAction(failureText?: string) {
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string>();

  async function run(work: () => Promise<unknown>): Promise<void> {
    setBusy(true);
    setError(undefined);
    try {
      await work();
    } catch (thrown) {
      setError(userText(thrown, failureText));
    } finally {
      setBusy(false);
    }
  }

  return { busy, error, setError, run };
}
