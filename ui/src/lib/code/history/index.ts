import { useNavigation } from "@/lib/platform/navigation";
import { sessionStore, setHistoryStorage } from "@/lib/session";
import { settingsStore } from "@/lib/settings";
import { SessionHistory } from "./session-history";

/** Restores the code area's conversations and saves them from now on. Call it once, when the page loads. */
export function startHistory(): void {
  const history = new SessionHistory({
    isEnabled: () => settingsStore.get().app.saveHistory,
    isShown: (id) => useNavigation.getState().codeConversationId === id,
  });
  const saveNow = () => void history.saves.flush();
  const leave = () => {
    history.keepUnsavedLocally();
    saveNow();
  };

  setHistoryStorage(history);
  void history.restore();
  sessionStore.subscribe(() => history.noteChange());
  settingsStore.subscribe(({ app }, before) => app.saveHistory !== before.app.saveHistory && saveNow());
  window.addEventListener("pagehide", leave);
  window.addEventListener("beforeunload", leave);
  document.addEventListener("visibilitychange", () => document.hidden && saveNow());
}
