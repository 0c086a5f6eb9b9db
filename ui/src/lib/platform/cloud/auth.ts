import { create } from "zustand";
import { authIpc } from "@/lib/platform/ipc/areas/auth";
import { apiBase } from "../addresses";

export const SESSION_EXPIRED_EVENT = "zuvo:session-expired";
export const SESSION_EXPIRED_TEXT = "Session expired — please sign in again.";

const SESSION_CHECK_ATTEMPTS = 3;
const SESSION_CHECK_PAUSE_MS = 600;
/** How long a sign-out waits for the service to end the session before it goes on without. */
const SESSION_END_WAIT_MS = 1500;
/** How long a sign-out waits for the writes that need the session before it ends the session. */
const UNFINISHED_WAIT_MS = 5000;

export type AuthStatus = "loading" | "authenticated" | "unauthenticated";

/** The page holds no tokens, only whether there is a session. */
const useAuth = create<{ status: AuthStatus }>(() => ({ status: "loading" }));

export const isSignedIn = () => useAuth.getState().status === "authenticated";
export const isSignedOut = () => useAuth.getState().status === "unauthenticated";
export const useSignedIn = () => useAuth(({ status }) => status === "authenticated");
export const setAuthStatus = (status: AuthStatus) => useAuth.setState({ status });

/** Whether a failure to get the tokens means that there is no session, rather than a passing fault. */
export function meansSignedOut(error: unknown): boolean {
  return /NotAuthorized|No token found/.test(String(error));
}

/** Finds out at start whether the back end holds a session. */
export async function checkSession(): Promise<void> {
  for (let attempt = 1; ; attempt++) {
    try {
      await authIpc.getTokens();
      return setAuthStatus("authenticated");
    } catch (error) {
      if (meansSignedOut(error) || attempt === SESSION_CHECK_ATTEMPTS)
        return setAuthStatus("unauthenticated");
      await new Promise((resume) => setTimeout(resume, SESSION_CHECK_PAUSE_MS * attempt));
    }
  }
}

/** Forgets the session on this device. Where the service already refused it, that is all there is to do. */
export async function signOut(): Promise<void> {
  await authIpc.clearTokens().catch(() => {});
  globalThis.window?.dispatchEvent(new Event(SESSION_EXPIRED_EVENT));
}

/** What still needs the session when the user signs out, such as a chat's last write. */
const unfinished = new Set<() => Promise<unknown>>();

/** `finish` runs when the user logs out, before the session ends. Returns the function that takes it back. */
export function finishBeforeLogOut(finish: () => Promise<unknown>): () => void {
  unfinished.add(finish);
  return () => void unfinished.delete(finish);
}

/** Waits for `work` for at most `milliseconds`, after which its signal aborts it; its failure is ignored. */
async function forAMoment(
  milliseconds: number,
  work: (signal: AbortSignal) => Promise<unknown>,
): Promise<void> {
  const ending = new AbortController();
  const timer = setTimeout(() => ending.abort(), milliseconds);
  const gaveUp = new Promise<void>((resolve) => ending.signal.addEventListener("abort", () => resolve()));
  await Promise.race([work(ending.signal), gaveUp]).catch(() => {});
  clearTimeout(timer);
  ending.abort();
}

/**
 * Signs out at the user's request. What still needs the session is let finish first, for a moment. Then this
 * device's session is ended at the service, so that its tokens stop working there too and it leaves the list
 * of devices; that is asked once and briefly, and a refusal, a fault or no answer signs out all the same.
 */
export async function logOut(): Promise<void> {
  await forAMoment(UNFINISHED_WAIT_MS, () => Promise.allSettled([...unfinished].map((finish) => finish())));
  await forAMoment(SESSION_END_WAIT_MS, endSessionAtService);
  await signOut();
}

async function endSessionAtService(signal: AbortSignal): Promise<void> {
  const { access_token } = await authIpc.getTokens();
  const headers = { Authorization: `Bearer ${access_token}` };
  const listed = await fetch(`${apiBase()}/account/devices`, { headers, signal });
  if (!listed.ok) return;
  const { devices } = (await listed.json()) as {
    devices?: { kind: string; id: string; isCurrent?: boolean }[];
  };
  const current = devices?.find(({ isCurrent }) => isCurrent);
  if (!current) return;
  const path = [current.kind, current.id].map(encodeURIComponent).join("/");
  await fetch(`${apiBase()}/account/devices/${path}/logout`, { method: "POST", headers, signal });
}

async function isSessionGone(): Promise<boolean> {
  try {
    const { access_token } = await authIpc.getTokens();
    const headers = { Authorization: `Bearer ${access_token}` };
    return (await fetch(`${apiBase()}/agent/v1/auth/me`, { headers })).status === 401;
  } catch (error) {
    return meansSignedOut(error);
  }
}

/** After a 401: signs out and answers true only when the session is really gone. */
export async function handleUnauthorized(): Promise<boolean> {
  const gone = await isSessionGone();
  if (gone) await signOut();
  return gone;
}
