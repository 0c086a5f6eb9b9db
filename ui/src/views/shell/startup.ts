/** The order in which the window starts: the launch screen first, then all that it waits for. */
import { useEffect, useState } from "react";
import { checkSession, SESSION_EXPIRED_EVENT, setAuthStatus, useSignedIn } from "@/lib/platform/cloud/auth";
import { hydrate } from "@/lib/platform/settings/state";
import { afterFirstPaint } from "./first-paint";

export type Screens = typeof import("./screens");

function watchSessionExpiry(): () => void {
  const showSignIn = () => setAuthStatus("unauthenticated");
  window.addEventListener(SESSION_EXPIRED_EVENT, showSignIn);
  return () => window.removeEventListener(SESSION_EXPIRED_EVENT, showSignIn);
}

/**
 * Gives the views that follow the launch screen once the session has been checked, the start area chosen
 * and those views loaded; until then, nothing.
 */
export function useStartup(): Screens | undefined {
  const [screens, setScreens] = useState<Screens>();
  const signedIn = useSignedIn();

  useEffect(() => {
    let live = true;
    // At once: the back end is asked as soon as the interface is drawn, the theme is the user's as soon as it can
    // be, and a session can end while the rest loads.
    const stopWatching = watchSessionExpiry();
    const checking = checkSession();
    const loadingSettings = hydrate();
    let stop = () => {};
    void afterFirstPaint().then(async () => {
      if (!live) return;
      const loading = import("./screens");
      const { ALWAYS, startAll, chooseStartArea } = await import("./services");
      if (!live) return;
      stop = startAll(ALWAYS);
      const [loaded] = await Promise.all([loading, checking, chooseStartArea(loadingSettings)]);
      if (live) setScreens(loaded);
    });
    return () => {
      live = false;
      stopWatching();
      stop();
    };
  }, []);

  const ready = screens !== undefined;
  useEffect(() => {
    if (!ready || !signedIn) return;
    let live = true;
    let stop = () => {};
    void import("./services").then(({ WHILE_SIGNED_IN, reopenLastProject, startAll }) => {
      if (!live) return;
      void reopenLastProject();
      stop = startAll(WHILE_SIGNED_IN);
    });
    return () => {
      live = false;
      stop();
    };
  }, [ready, signedIn]);

  return screens;
}
