import { useState } from "react";
import {
  displayLabel,
  type OllamaTag,
  refreshLocalModels,
  tagId,
  useLocalModels,
} from "@/lib/models/inference/ollama";
import {
  cancelDownload,
  deleteLocalModel,
  dismissDownload,
  type DownloadItem,
  isUnderWay,
  pauseDownload,
  resumeDownload,
  useDownloads,
} from "@/lib/models/local-models/downloads";
import { downloadDetail, formatBytes, percentOf, statusLabel } from "@/lib/models/local-models/wording";
import { OllamaError } from "@/lib/platform/errors";
import { Badge, Button, EmptyState, IconButton, ProgressBar, useAction } from "@/views/ui";
import { confirmDanger, Problem, Row, Section } from "../parts";
import { useModelStanding } from "./machine";
import { CapabilityChips, FitChip } from "./ModelChips";

export function DownloadBar({ item }: { item: DownloadItem }) {
  return (
    <ProgressBar
      label={`Download of ${item.model}`}
      percent={percentOf(item) ?? (item.status === "downloading" ? undefined : 0)}
    />
  );
}

function DownloadRow({ item }: { item: DownloadItem }) {
  const { model } = item;
  const failed = item.status === "failed";
  return (
    <Row
      label={model}
      chips={<Badge tone={failed ? "warning" : "neutral"}>{statusLabel(item)}</Badge>}
      summary={downloadDetail(item)}
      below={!failed && <DownloadBar item={item} />}
    >
      {isUnderWay(item) ? (
        <Button size="sm" onClick={() => pauseDownload(model)}>
          Pause
        </Button>
      ) : (
        <Button size="sm" onClick={() => resumeDownload(model)}>
          {failed ? "Retry" : "Resume"}
        </Button>
      )}
      {failed ? (
        <Button size="sm" onClick={() => dismissDownload(model)}>
          Dismiss
        </Button>
      ) : (
        <Button size="sm" onClick={() => cancelDownload(model)}>
          Cancel
        </Button>
      )}
    </Row>
  );
}

export function InstalledModels() {
  const { models, loading } = useLocalModels();
  const unfinished = useDownloads((state) => state.items).filter(({ status }) => status !== "done");
  const standingOf = useModelStanding();
  const [deletingId, setDeletingId] = useState<string>();
  const { busy, error, run } = useAction();

  async function remove(tag: OllamaTag): Promise<void> {
    if (
      !(await confirmDanger(
        "Delete model?",
        `Delete ${displayLabel(tag)} and free ${formatBytes(tag.size)}?`,
        "Delete",
      ))
    )
      return;
    setDeletingId(tagId(tag));
    const id = tagId(tag);
    await run(() =>
      deleteLocalModel(id).catch((error: unknown) => {
        throw error instanceof OllamaError ? error : new Error(`Couldn't delete ${id}.`);
      }),
    );
  }

  return (
    <Section
      title="On this computer"
      action={
        <Button disabled={loading} onClick={() => refreshLocalModels()}>
          {loading ? "Refreshing…" : "Refresh"}
        </Button>
      }
    >
      <Problem text={error} />
      {models.length + unfinished.length === 0 && (
        <EmptyState title="No models installed yet">
          Pick one from the catalog below — Qwen2.5 Coder 7B is a good start for Code.
        </EmptyState>
      )}
      {unfinished.map((item) => (
        <DownloadRow key={item.model} item={item} />
      ))}
      {models.map((tag) => {
        const id = tagId(tag);
        return (
          <Row
            key={id}
            label={displayLabel(tag)}
            summary={`${id} · ${formatBytes(tag.size)}`}
            chips={
              <>
                {standingOf(id).inUse && <Badge tone="accent">In use</Badge>}
                <CapabilityChips capabilities={tag.capabilities} />
                <FitChip bytes={tag.size} />
              </>
            }
          >
            <IconButton
              icon="trash"
              danger
              label={`Delete ${id}`}
              disabled={busy && deletingId === id}
              onClick={() => remove(tag)}
            />
          </Row>
        );
      })}
    </Section>
  );
}
