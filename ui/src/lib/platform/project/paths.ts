import { useEffect } from "react";
import { create } from "zustand";
import { DesktopOnlyError, ipcClient, openFile } from "@/lib/platform/ipc";

const withoutTrailingSlashes = (path: string) => path.replace(/\/+$/, "");

export const isSameFolder = (a: string | null | undefined, b: string | null | undefined) =>
  a != null && b != null && withoutTrailingSlashes(a) === withoutTrailingSlashes(b);

/** Nothing for a path that leaves the project. */
export function projectRelativePath(root: string | undefined, path: string): string | undefined {
  if (!root || !path.trim()) return undefined;
  const prefix = `${withoutTrailingSlashes(root)}/`;
  const tidy = path.replace(/\/+/g, "/");
  if (tidy.startsWith("/") && !tidy.startsWith(prefix)) return undefined;
  const segments = tidy
    .slice(tidy.startsWith("/") ? prefix.length : 0)
    .split("/")
    .filter((segment) => segment && segment !== ".");
  return segments.length === 0 || segments.includes("..") ? undefined : segments.join("/");
}

export function projectAbsolutePath(root: string | undefined, path: string): string | undefined {
  const relative = projectRelativePath(root, path);
  return root && relative && `${withoutTrailingSlashes(root)}/${relative}`;
}

export const OPEN_IN_TARGETS = [
  { id: "builtin", label: "Zuvo editor", hint: "Open here, in the app" },
  { id: "vscode", label: "VS Code", hint: "Open in Visual Studio Code" },
  { id: "cursor", label: "Cursor", hint: "Open in Cursor" },
  { id: "folder", label: "Show in folder", hint: "Reveal in your file manager" },
] as const;

const useFoundEditors = create<{ found: readonly string[]; asked: boolean }>(() => ({
  found: [],
  asked: false,
}));

/** The open-in targets to offer: an outside editor only when its program is on this computer. */
export function useOpenInTargets() {
  const found = useFoundEditors((state) => state.found);
  useEffect(() => {
    if (useFoundEditors.getState().asked) return;
    useFoundEditors.setState({ asked: true });
    // A failed question is asked again by the next menu, so that no editor stays hidden for good.
    ipcClient.system.installedEditors().then(
      (editors) => useFoundEditors.setState({ found: editors }),
      () => useFoundEditors.setState({ asked: false }),
    );
  }, []);
  return OPEN_IN_TARGETS.filter(({ id }) => (id !== "vscode" && id !== "cursor") || found.includes(id));
}

export const OUTSIDE_PROJECT = "That file is outside the open project, so it was not opened.";

const OPEN_FAILURES = {
  vscode: "Could not open VS Code. Is it installed?",
  cursor: "Could not open Cursor. Is it installed?",
  folder: "Could not show this file. It may have been moved or deleted.",
};

/** Answers why the file was not opened, or nothing when it was. */
export async function openInTarget(
  root: string | undefined,
  path: string,
  target: keyof typeof OPEN_FAILURES,
): Promise<string | undefined> {
  const absolute = projectAbsolutePath(root, path);
  if (!absolute) return OUTSIDE_PROJECT;
  return openFile(absolute, { editor: target }).then(
    () => undefined,
    (error: unknown) => (error instanceof DesktopOnlyError ? error.message : OPEN_FAILURES[target]),
  );
}
