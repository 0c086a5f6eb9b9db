import { useStore } from "zustand";
import { base64ToBytes } from "@/lib/base/base64";
import type { BuildCache, BuiltFile } from "@/lib/chat/documents/files";
import type { DocumentFormat } from "@/lib/chat/documents/reply";
import { saveFile } from "@/lib/platform/save-file";
import { type FileActions, useFileActions } from "./file-actions";

const BUILD_STATUS = { preparing: "working", error: "error", idle: undefined, ready: undefined } as const;

/** One format of a document, built when it is first needed. */
export function useBuiltFile(
  builds: BuildCache,
  format: DocumentFormat,
): { actions: FileActions; file?: BuiltFile } {
  const build = useStore(builds.states, (states) => states[format]);
  // A failed build shows as the build's own state, which the next build that succeeds clears.
  const built = () => builds.ensure(format).catch(() => undefined);
  const loadPreview = async () => {
    const file = await built();
    if (!file) return undefined;
    const { title, fileName, mime, base64 } = file;
    return { title, fileName, content: new Blob([base64ToBytes(base64)], { type: mime }) };
  };
  const actions = useFileActions({
    save: async () => {
      const file = await built();
      return file && saveFile(file.fileName, file.mime, file.base64);
    },
    loadPreview: format === "pdf" ? loadPreview : undefined,
  });
  return {
    actions: { ...actions, status: BUILD_STATUS[build.status] ?? actions.status },
    file: build.status === "ready" ? build.file : undefined,
  };
}
