import { createContext, type ReactNode, useContext, useState } from "react";
import {
  type AboutYou,
  personalization,
  type UserPersonalization,
} from "@/lib/settings/account/personalization";
import { type InstallableEngine, ipcClient } from "@/lib/platform/ipc";
import { type Async, useAsync } from "./parts";

/** Texts typed and not yet saved. */
interface Drafts {
  /** The display name typed over `base`, the stored name it was typed over. */
  displayName?: { base: string; text: string };
  aboutYou?: Partial<AboutYou>;
}

/**
 * What the settings keep from their opening to their closing, whichever page is shown: the drafts,
 * and what is asked once as they open: the personalization record and whether each engine is set up.
 */
interface SettingsSession {
  personalization: Async<UserPersonalization>;
  engines: Record<InstallableEngine, Async<{ available: boolean }>>;
  drafts: Drafts;
  setDrafts(change: (before: Drafts) => Drafts): void;
}

const Session = createContext<SettingsSession | undefined>(undefined);

/** `opening` counts the openings of the settings: each starts a new session. */
export function SettingsSessionProvider({ opening, children }: { opening: number; children: ReactNode }) {
  const record = useAsync(personalization.get, opening);
  const engines = {
    "claude-code": useAsync(ipcClient.claudeAgent.status, opening),
    codex: useAsync(ipcClient.codex.status, opening),
  };
  const [drafts, setDrafts] = useState<Drafts>({});
  const [draftsOpening, setDraftsOpening] = useState(opening);
  if (draftsOpening !== opening) {
    setDraftsOpening(opening);
    setDrafts({});
  }
  return <Session value={{ personalization: record, engines, drafts, setDrafts }}>{children}</Session>;
}

function useSession(): SettingsSession {
  const session = useContext(Session);
  if (!session) throw new Error("A settings page is shown outside the settings.");
  return session;
}

export const usePersonalizationRecord = () => useSession().personalization;
export const useEngineStatuses = () => useSession().engines;

export function useDraft<Key extends keyof Drafts>(key: Key) {
  const { drafts, setDrafts } = useSession();
  const change = (value: Drafts[Key]) => setDrafts((before) => ({ ...before, [key]: value }));
  return [drafts[key], change] as const;
}
