import { useState } from "react";
import type { SaveOutcome } from "@/lib/platform/save-file";

export interface Preview {
  title: string;
  fileName: string;
  content: Blob;
}

/** What a card or a tile shows of a file, and what can be done with it. */
export interface FileActions {
  status: "idle" | "working" | "error" | "gone";
  disabled?: boolean;
  saved?: { path?: string };
  preview?: Preview;
  download(): void;
  open?(): void;
  closePreview(): void;
}

export const FILE_TEXTS = {
  working: "Preparing…",
  error: "Couldn't create this file. Try again.",
  gone: "No longer available",
};

/** Undefined from `save` or `loadPreview`: there was nothing to save or show, and the source says why. */
interface FileSource {
  save(): Promise<SaveOutcome | undefined>;
  loadPreview?(): Promise<Preview | undefined>;
  isGone?(error: unknown): boolean;
}

export function useFileActions({ save, loadPreview, isGone }: FileSource): FileActions {
  const [status, setStatus] = useState<FileActions["status"]>("idle");
  const [saved, setSaved] = useState<FileActions["saved"]>();
  const [preview, setPreview] = useState<Preview>();

  function attempt<T>(work: () => Promise<T>, take: (result: T) => void): void {
    setStatus("working");
    work().then(
      (result) => {
        take(result);
        setStatus("idle");
      },
      (error: unknown) => setStatus(isGone?.(error) ? "gone" : "error"),
    );
  }

  return {
    status,
    saved,
    preview,
    download: () => attempt(save, (outcome) => outcome?.status === "saved" && setSaved(outcome)),
    open: loadPreview && (() => attempt(loadPreview, setPreview)),
    closePreview: () => setPreview(undefined),
  };
}
