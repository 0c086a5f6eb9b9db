import { create } from "zustand";
import { authIpc } from "@/lib/ipc";
import { apiBase } from "./addresses";

export const SESSION_EXPIRED_EVENT = "zuvo:session-expired";
export const SESSION_EXPIRED_TEXT = "Session expired — please sign in again.";

const SESSION_CHECK_ATTEMPTS = 3;
const SESSION_CHECK_PAUSE_MS = 600;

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

export async function signOut(): Promise<void> {
  await authIpc.clearTokens().catch(() => {});
  globalThis.window?.dispatchEvent(new Event(SESSION_EXPIRED_EVENT));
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
