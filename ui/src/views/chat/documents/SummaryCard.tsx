import type { ReactNode } from "react";
import { FILE_KIND_LABELS, type FileKind } from "@/lib/chat/code-runner/output-files";
import { featureLabels, type OutlineSummary, shownSections } from "@/lib/chat/documents/summary";
import { FILE_TEXTS, type FileActions } from "./file-actions";
import { FileBadge } from "./FileBadge";
import { PreviewDialog } from "./PreviewDialog";
import { SavedMark } from "./SavedMark";
import "./files.css";

interface SummaryCardProps {
  kind: FileKind;
  title: string;
  summary?: OutlineSummary | null;
  intro?: ReactNode;
  /** Something that the file lacks, and why. */
  note?: string;
  actions: FileActions;
}

export function SummaryCard({ kind, title, summary, intro, note, actions }: SummaryCardProps) {
  const name = `${FILE_KIND_LABELS[kind]} (.${kind})`;
  const sections = summary && shownSections(summary);
  const status = actions.disabled ? "working" : actions.status;
  return (
    <>
      {intro}
      <section className="file-card" aria-label={title}>
        <header>
          <FileBadge kind={kind} />
          <div>
            <h3>{title}</h3>
            <p className="file-note">{[name, ...(summary ? featureLabels(summary) : [])].join(" · ")}</p>
          </div>
        </header>
        {sections && sections.shown.length > 0 && (
          <div className="file-card-sections">
            <p>Includes:</p>
            <ul>
              {sections.shown.map((section, index) => (
                <li key={index}>{section}</li>
              ))}
            </ul>
            {sections.more && <p>{sections.more}</p>}
          </div>
        )}
        <footer>
          {status !== "gone" && (
            <button
              type="button"
              className="file-link"
              disabled={status === "working"}
              onClick={actions.download}
            >
              Download the {name} ↗
            </button>
          )}
          {status !== "gone" && actions.open && (
            <button
              type="button"
              className="file-link"
              disabled={status === "working"}
              onClick={actions.open}
            >
              Open
            </button>
          )}
          {status !== "idle" && (
            <span role={status === "error" ? "alert" : "status"}>{FILE_TEXTS[status]}</span>
          )}
          {actions.saved && <SavedMark {...actions.saved} />}
          {note && <p className="file-note">{note}</p>}
        </footer>
      </section>
      {actions.preview && (
        <PreviewDialog {...actions.preview} onDownload={actions.download} onClose={actions.closePreview} />
      )}
    </>
  );
}
