import { useEffect, useMemo, useState } from "react";
import { summarizeDocument } from "@/lib/chat/documents/summary";
import { SummaryCard } from "./SummaryCard";
import { useBuiltFile } from "./use-built-file";
import { type DocumentCardProps, useDocument } from "./use-document";

export function DocumentFileCard(props: DocumentCardProps) {
  const { format, streaming } = props;
  const { blocks, title, builds, empty } = useDocument(props);
  const summary = useMemo(() => summarizeDocument(blocks, title), [blocks, title]);
  const { actions } = useBuiltFile(builds, format);
  const disabled = streaming || empty;

  // A document that was just written is about to be downloaded; one from the history may never be.
  const [justWritten] = useState(streaming);
  useEffect(() => {
    if (justWritten && !disabled) builds.ensure(format).catch(() => {});
  }, [justWritten, disabled, builds, format]);

  return <SummaryCard kind={format} title={title} summary={summary} actions={{ ...actions, disabled }} />;
}
