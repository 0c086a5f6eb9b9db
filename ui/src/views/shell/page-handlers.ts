/** Makes the page behave as a window rather than as a browser tab. */
import { isOpenableUrl } from "@/lib/platform/ipc/open";
import { openLink } from "@/lib/platform/links";
import { chordOf } from "@/lib/platform/navigation/chord";

const elementOf = ({ target }: Event) => (target instanceof Element ? target : undefined);

function takeOverOutwardLink(event: MouseEvent): void {
  const link = elementOf(event)?.closest<HTMLAnchorElement>('a[target="_blank"]');
  if (!link || !isOpenableUrl(link.href)) return;
  event.preventDefault();
  void openLink(link.href);
}

function limitContextMenu(event: MouseEvent): void {
  const isEditable = elementOf(event)?.closest('input, textarea, select, [contenteditable="true"], .xterm');
  if (!isEditable && !window.getSelection()?.toString()) event.preventDefault();
}

/** Ctrl+R reloads on every platform, and Cmd+R too on macOS. */
const RELOAD = new Set(["Ctrl+R", "Control+R"]);

function reloadOnShortcut(event: KeyboardEvent): void {
  if (!RELOAD.has(chordOf(event)) || event.defaultPrevented) return;
  event.preventDefault();
  location.reload();
}

export function installPageHandlers(): void {
  window.addEventListener("click", takeOverOutwardLink, { capture: true });
  window.addEventListener("contextmenu", limitContextMenu);
  window.addEventListener("keydown", reloadOnShortcut);
}
