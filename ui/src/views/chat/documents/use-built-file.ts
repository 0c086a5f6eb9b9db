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
  const loadPreview = async () => {
    const { title, fileName, mime, base64 } = await builds.ensure(format);
    return { title, fileName, content: new Blob([base64ToBytes(base64)], { type: mime }) };
  };
  const actions = useFileActions({
    save: () => builds.ensure(format).then(({ fileName, mime, base64 }) => saveFile(fileName, mime, base64)),
    loadPreview: format === "pdf" ? loadPreview : undefined,
  });
  return {
    actions: { ...actions, status: BUILD_STATUS[build.status] ?? actions.status },
    file: build.status === "ready" ? build.file : undefined,
  };
}
