import { useState } from "react";
import { describeThrown } from "@/lib/platform/errors";

/** The progress and the failure of an operation. `attempt` answers whether it worked. */
export function useAttempt() {
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string>();

  async function attempt(work: () => Promise<unknown>, failureText: string): Promise<boolean> {
    setBusy(true);
    try {
      await work();
      return true;
    } catch (failure) {
      setError(describeThrown(failure, failureText));
      return false;
    } finally {
      setBusy(false);
    }
  }

  return { busy, error, setError, attempt };
}
