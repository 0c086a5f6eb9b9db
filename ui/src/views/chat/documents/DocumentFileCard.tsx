import { useEffect, useMemo, useState } from "react";
import { pictureRefusal } from "@/lib/chat/documents/figures/pictures";
import { MOST_PICTURES } from "@/lib/chat/documents/figures/render";
import type { Block } from "@/lib/chat/documents/model";
import { summarizeDocument } from "@/lib/chat/documents/summary";
import { SummaryCard } from "./SummaryCard";
import { useBuiltFile } from "./use-built-file";
import { type DocumentCardProps, useDocument } from "./use-document";

/** Why the pictures that the built file left out are missing, when nothing here can look them up. */
function refusalOf(blocks: Block[]): string | undefined {
  const pictures = blocks.flatMap((block) => (block.type === "image" ? [block.source] : []));
  return pictures.slice(0, MOST_PICTURES).map(pictureRefusal).find(Boolean);
}

export function DocumentFileCard(props: DocumentCardProps) {
  const { format, streaming } = props;
  const { blocks, title, builds, empty } = useDocument(props);
  const summary = useMemo(() => summarizeDocument(blocks, title), [blocks, title]);
  const { actions, file } = useBuiltFile(builds, format);
  const note = file && format !== "md" ? refusalOf(blocks) : undefined;
  const disabled = streaming || empty;

  // A document that was just written is about to be downloaded; one from the history may never be.
  const [justWritten] = useState(streaming);
  useEffect(() => {
    if (justWritten && !disabled) builds.ensure(format).catch(() => {});
  }, [justWritten, disabled, builds, format]);

  return (
    <SummaryCard
      kind={format}
      title={title}
      summary={summary}
      note={note}
      actions={{ ...actions, disabled }}
    />
  );
}
