import { asTexts } from "../../base/json";
import type { CommandName } from "./command-table";
import { listen } from "./events";
import { transport } from "./transport";

const shell = (command: string, args?: object) => transport.invoke(`plugin:window|${command}`, args);

/** A window button has nowhere to show a failure, so none of these rejects. */
function attempt(action: Promise<unknown>, fallback?: CommandName): Promise<unknown> {
  return action.catch(() => fallback && transport.invoke(fallback)).catch(() => undefined);
}

async function flipFullscreen(): Promise<void> {
  await shell("set_fullscreen", { value: !(await shell("is_fullscreen")) });
}

export const appWindow = {
  close: () => attempt(shell("close"), "window_close"),
  minimize: () => attempt(shell("minimize"), "window_minimize"),
  toggleMaximize: () => attempt(shell("toggle_maximize"), "window_toggle_maximize"),
  toggleFullscreen: () => attempt(flipFullscreen(), "window_toggle_fullscreen"),
  isMaximized: async () => (await attempt(shell("is_maximized"), "window_is_maximized")) === true,
  isDecorated: async () => (await attempt(shell("is_decorated"))) === true,
  startDragging: () => attempt(shell("start_dragging")),

  async bringForward(): Promise<void> {
    for (const step of ["show", "unminimize", "set_focus"]) await attempt(shell(step));
  },
};

/** Calls `handler` with each link that the application was opened with, and with every later one. */
export function onDeepLink(handler: (url: string) => void): () => void {
  let listening = true;
  const deliver = (urls: unknown) => listening && asTexts(urls).forEach((url) => handler(url));
  transport.invoke("plugin:deep-link|get_current").then(deliver, () => {});
  const stop = listen("deep-link://new-url", deliver);
  return () => {
    listening = false;
    stop();
  };
}
