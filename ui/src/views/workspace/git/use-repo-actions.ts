import { useRef, useState } from "react";
import { failureText } from "@/lib/workspace/github/api";

export interface RepoActions {
  /** The name of the action that is under way. */
  running?: string;
  error?: string;
  /** Does nothing while another action runs. */
  run(name: string, work: () => Promise<unknown>, failure?: string): Promise<void>;
  /** Like `run`, but the caller shows the failure, which it is handed. */
  claim(name: string, work: () => Promise<unknown>): Promise<void>;
  /** For staging and discarding, which wait for each other instead, so that no quick click is lost. */
  queue(work: () => Promise<unknown>, failure: string): void;
}

/** What is being done to one repository, and why the last attempt failed. */
export function useRepoActions(): RepoActions {
  const [running, setRunning] = useState<string>();
  const [error, setError] = useState<string>();
  const last = useRef(Promise.resolve());

  function queue(work: () => Promise<unknown>, failure: string): Promise<void> {
    return (last.current = last.current.then(work).then(
      () => setError(undefined),
      (thrown: unknown) => setError(failureText(thrown, failure)),
    ));
  }

  async function run(
    name: string,
    work: () => Promise<unknown>,
    failure = `Could not ${name.toLowerCase()}.`,
  ) {
    if (running) return;
    setRunning(name);
    setError(undefined);
    await queue(work, failure);
    setRunning(undefined);
  }

  async function claim(name: string, work: () => Promise<unknown>) {
    if (running) return;
    setRunning(name);
    setError(undefined);
    try {
      await work();
    } finally {
      setRunning(undefined);
    }
  }

  return { running, error, run, claim, queue };
}
