import { useState } from "react";
import { dateAndTime } from "@/lib/base/moments";
import {
  AVATARS,
  type AvatarForm,
  type OrgAvatar,
  type SourceStats,
  statFigures,
} from "@/lib/settings/organization/avatars";
import { itemPath, read, send } from "@/lib/settings/organization/service";
import { addToast } from "@/lib/base/toasts";
import { askConfirm, Badge, Button, Dialog, EmptyState, useAction } from "@/views/ui";
import { Loaded, Problem, Row, Section, useAsync } from "../parts";
import { AvatarPicture } from "./AvatarPicture";

type Version = AvatarForm & {
  id: string;
  version: number;
  summary: string;
  createdAt: string;
  createdBy?: { name: string };
  sourceStats?: SourceStats;
};

export function HistoryDialog({
  avatar,
  onRestored,
  onClose,
}: {
  avatar: OrgAvatar;
  onRestored(): void;
  onClose(): void;
}) {
  const path = `${itemPath(AVATARS, avatar.id)}/versions`;
  const history = useAsync(
    () => read<{ versions: Version[]; currentVersion: number }>(path),
    path,
    "Could not load version history.",
  );
  const [detailedId, setDetailedId] = useState<string>();
  const { busy, error, run } = useAction("Could not restore this version.");

  async function restore({ id, version }: Version): Promise<void> {
    if (
      !(await askConfirm({
        title: `Restore v${version}?`,
        body: "It will be republished as the newest version.",
        confirmLabel: "Restore",
      }))
    )
      return;
    await send("POST", `${itemPath(path, id)}/restore`);
    addToast({ type: "success", title: "Version restored" });
    history.reload();
    onRestored();
  }

  function rowOf(entry: Version) {
    const [isLive, isDetailed] = [entry.version === history.data?.currentVersion, entry.id === detailedId];
    return (
      <Row
        key={entry.id}
        leading={<AvatarPicture avatar={entry} />}
        label={entry.name}
        chips={
          <>
            <Badge>v{entry.version}</Badge>
            {isLive && <Badge tone="success">Live</Badge>}
          </>
        }
        summary={
          <>
            <div>{entry.description}</div>
            {dateAndTime(entry.createdAt)}
            {entry.createdBy && ` · By ${entry.createdBy.name}`}
          </>
        }
        below={
          <>
            {entry.sourceStats && (
              <div className="st-chips">
                {statFigures(entry.sourceStats).map(({ label, value }) => (
                  <Badge key={label}>
                    {label} {value}
                  </Badge>
                ))}
              </div>
            )}
            {isDetailed && (
              <>
                <h4>Summary</h4>
                <p className="st-code">{entry.summary}</p>
                <h4>Instructions</h4>
                <p className="st-code">{entry.instructions}</p>
              </>
            )}
          </>
        }
      >
        <Button size="sm" variant="ghost" onClick={() => setDetailedId(isDetailed ? undefined : entry.id)}>
          {isDetailed ? "Hide details" : "Show details"}
        </Button>
        {!isLive && (
          <Button size="sm" disabled={busy} onClick={() => run(() => restore(entry))}>
            Restore
          </Button>
        )}
      </Row>
    );
  }

  return (
    <Dialog title="Version history" size="lg" onClose={onClose}>
      <Problem text={error} />
      <Section
        title={avatar.name}
        description="Every conversion publishes a new version. Restoring an older one republishes it as the newest version."
      >
        <Loaded from={history}>
          {({ versions }) =>
            versions.length > 0 ? (
              versions.map(rowOf)
            ) : (
              <EmptyState>
                {avatar.currentVersion > 0
                  ? "No versions yet."
                  : "This avatar was created by hand, so it has no conversion history."}
              </EmptyState>
            )
          }
        </Loaded>
      </Section>
    </Dialog>
  );
}
