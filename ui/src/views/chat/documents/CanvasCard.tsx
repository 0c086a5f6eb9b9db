import { useState } from "react";
import { stripFrontMatter } from "@/lib/chat/documents/front-matter";
import { wordCount } from "@/lib/chat/documents/model";
import { Button, Dialog, Icon, useCopy } from "@/views/ui";
import { useStickToEnd } from "../use-stick-to-end";
import { Canvas } from "./Canvas";
import { DocumentTile } from "./DocumentTile";
import { type DocumentCardProps, useDocument } from "./use-document";
import "./canvas.css";

const COPIED_MARK_MS = 1400;

const lengthText = (words: number) =>
  `About ${words.toLocaleString("en-US")} ${words === 1 ? "word" : "words"}`;

export function CanvasCard(props: DocumentCardProps) {
  const { markdown, format, streaming } = props;
  const { shown, blocks, title, builds, empty } = useDocument(props);
  const [expanded, setExpanded] = useState(false);
  const { copied, copy } = useCopy(COPIED_MARK_MS);
  const { scrollerProps, content } = useStickToEnd(streaming);

  const copyButton = (
    <Button
      size="sm"
      variant="ghost"
      icon={copied ? "check" : "copy"}
      aria-label="Copy document"
      disabled={empty}
      onClick={() => copy(stripFrontMatter(markdown).trim())}
    >
      {copied ? "Copied" : "Copy"}
    </Button>
  );
  const canvas = <Canvas markdown={shown} title={title} streaming={streaming} />;
  const hasPictures = blocks.some((block) => block.type === "image");
  return (
    <section className="canvas-card" aria-label={title}>
      <header>
        <Icon name="file" size={16} />
        <h3 className="truncate">{title}</h3>
        <span>{streaming ? "Writing…" : lengthText(wordCount(blocks))}</span>
        {copyButton}
        <Button
          size="sm"
          variant="ghost"
          icon="maximize"
          aria-label="Expand document"
          disabled={empty}
          onClick={() => setExpanded(true)}
        >
          Expand
        </Button>
      </header>
      <div className="canvas-card-body" tabIndex={0} {...scrollerProps}>
        <div ref={content}>{empty ? <p className="live-status">Writing the document…</p> : canvas}</div>
      </div>
      {expanded && (
        <Dialog
          size="xl"
          className="canvas-dialog"
          title={title}
          actions={copyButton}
          closeInWords
          onClose={() => setExpanded(false)}
          footer={[...new Set([format, "pdf", "docx", "md"] as const)].map((each) => (
            <DocumentTile
              key={each}
              builds={builds}
              format={each}
              title={title}
              disabled={streaming}
              hasPictures={hasPictures}
            />
          ))}
        >
          {canvas}
        </Dialog>
      )}
    </section>
  );
}
