import { useEffect, useState } from "react";
import {
  POLL_INTERVAL_MS,
  pollSignIn,
  type SignInAttempt,
  startSignIn,
} from "@/lib/settings/account/device-sign-in";
import { signInErrorText } from "@/lib/platform/errors";
import { openExternalUrl } from "@/lib/platform/ipc";

type SignInStep =
  | { phase: "start"; canRetry?: boolean }
  | { phase: "loading" | "success" }
  | { phase: "polling"; attempt: SignInAttempt };

export function useSignIn() {
  const [step, setStep] = useState<SignInStep>({ phase: "start" });
  const [error, setError] = useState<string>();
  const [browserOpened, setBrowserOpened] = useState(false);
  /** Why the sign-in page is to be opened by hand: not an error, since the sign-in goes on. */
  const [browserProblem, setBrowserProblem] = useState<string>();

  function enter(next: SignInStep, failure?: string): void {
    setStep(next);
    setError(failure);
  }

  async function openBrowser({ pageUrl }: SignInAttempt): Promise<void> {
    try {
      await openExternalUrl(pageUrl);
      setBrowserOpened(true);
      setBrowserProblem(undefined);
    } catch (failure) {
      setBrowserProblem(signInErrorText(failure, "browser"));
    }
  }

  async function start(): Promise<void> {
    enter({ phase: "loading" });
    setBrowserOpened(false);
    setBrowserProblem(undefined);
    try {
      const attempt = await startSignIn();
      enter({ phase: "polling", attempt });
      await openBrowser(attempt);
    } catch (failure) {
      enter({ phase: "start", canRetry: true }, signInErrorText(failure, "start"));
    }
  }

  useEffect(() => {
    if (step.phase !== "polling") return;
    const leaving = new AbortController();
    // One poll at a time: a second one, sent while the first collects the tokens, would be refused.
    const poll = async () => {
      try {
        const approved = await pollSignIn(step.attempt, leaving.signal);
        if (leaving.signal.aborted) return;
        if (approved) enter({ phase: "success" });
        else timer = setTimeout(poll, POLL_INTERVAL_MS);
      } catch (failure) {
        if (!leaving.signal.aborted) enter({ phase: "start" }, signInErrorText(failure, "poll"));
      }
    };
    let timer = setTimeout(poll, POLL_INTERVAL_MS);
    return () => {
      leaving.abort();
      clearTimeout(timer);
    };
  }, [step]);

  return {
    step,
    error,
    browserOpened,
    browserProblem,
    start,
    openBrowser,
    cancel: () => enter({ phase: "start" }),
  };
}
