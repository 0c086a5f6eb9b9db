import { type ReactNode, useEffect, useState } from "react";
import { downloadRunFile, isFileGone, type OutputFile } from "@/lib/chat/code-runner/api";
import {
  fileKind,
  isCardFile,
  summarizeOutputFile,
  titleFromFileName,
} from "@/lib/chat/code-runner/output-files";
import { fileSizeText } from "@/lib/chat/documents/files";
import type { OutlineSummary } from "@/lib/chat/documents/summary";
import { saveBlob } from "@/lib/platform/save-file";
import { type FileActions, useFileActions } from "./file-actions";
import { FileTile } from "./FileTile";
import { SummaryCard } from "./SummaryCard";

export function GeneratedFile({ file, intro }: { file: OutputFile; intro?: ReactNode }) {
  const { id, name } = file;
  const [gone, setGone] = useState(() => Date.parse(file.expiresAt) <= Date.now());
  const [summary, setSummary] = useState<OutlineSummary | null>();
  useEffect(() => {
    if (!gone) summarizeOutputFile(file).then(setSummary, (error: unknown) => setGone(isFileGone(error)));
  }, [file, gone]);

  const loadPreview = async () => ({
    title: name,
    fileName: name,
    content: await downloadRunFile(id, "preview"),
  });
  const available = useFileActions({
    save: async () => saveBlob(await downloadRunFile(id, "download"), name),
    loadPreview: file.previewable ? loadPreview : undefined,
    isGone: isFileGone,
  });
  const actions: FileActions = gone ? { ...available, status: "gone" } : available;
  const kind = fileKind(file);
  return isCardFile(file) ? (
    <SummaryCard
      kind={kind}
      title={summary?.title ?? titleFromFileName(name)}
      summary={summary}
      intro={intro}
      actions={actions}
    />
  ) : (
    <FileTile kind={kind} name={name} detail={fileSizeText(file.sizeBytes)} actions={actions} />
  );
}
