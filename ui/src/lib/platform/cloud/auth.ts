import { create } from "zustand";
import { authIpc } from "@/lib/platform/ipc/areas/auth";
import { apiBase } from "../addresses";

export const SESSION_EXPIRED_EVENT = "zuvo:session-expired";
export const SESSION_EXPIRED_TEXT = "Session expired — please sign in again.";

const SESSION_CHECK_ATTEMPTS = 3;
const SESSION_CHECK_PAUSE_MS = 600;
/** How long a sign-out waits for the service to end the session before it goes on without. */
const SESSION_END_WAIT_MS = 1500;

export type AuthStatus = "loading" | "authenticated" | "unauthenticated";

/** The page holds no tokens, only whether there is a session. */
export const useAuth = create<{ status: AuthStatus }>(() => ({ status: "loading" }));

export const isSignedIn = () => useAuth.getState().status === "authenticated";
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

/**
 * Signs out at the user's request. This device's session is ended at the service first, so that its tokens
 * stop working there too and it leaves the list of devices; that is asked once and briefly, and a refusal,
 * a fault or no answer signs out all the same.
 */
export async function logOut(): Promise<void> {
  const ending = new AbortController();
  const timer = setTimeout(() => ending.abort(), SESSION_END_WAIT_MS);
  const gaveUp = new Promise<void>((resolve) => ending.signal.addEventListener("abort", () => resolve()));
  await Promise.race([endSessionAtService(ending.signal), gaveUp]).catch(() => {});
  clearTimeout(timer);
  ending.abort();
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
