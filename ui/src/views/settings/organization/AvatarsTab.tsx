import { useState } from "react";
import { describeThrown } from "@/lib/platform/errors";
import { AVATARS, type OrgAvatar } from "@/lib/settings/organization/avatars";
import { itemPath, read, send } from "@/lib/settings/organization/service";
import { addToast } from "@/lib/base/toasts";
import { Badge, Button, EmptyState, IconButton, ProgressBar } from "@/views/ui";
import { confirmDanger, Loaded, Row, Section, useAsync } from "../parts";
import { AvatarDialog } from "./AvatarDialog";
import { AvatarPicture } from "./AvatarPicture";
import { ConvertDialog } from "./ConvertDialog";
import { HistoryDialog } from "./HistoryDialog";

type OpenDialog =
  { kind: "editor"; avatar?: OrgAvatar } | { kind: "history"; avatar: OrgAvatar } | { kind: "convert" };

export function AvatarsTab({ canManage: managesOrganization }: { canManage: boolean }) {
  const list = useAsync(
    () => read<{ avatars: OrgAvatar[]; used: number; limit: number; canManage: boolean }>(AVATARS),
    undefined,
    "Could not load organization avatars.",
  );
  const [dialog, setDialog] = useState<OpenDialog>();
  const close = () => setDialog(undefined);
  const canManage = managesOrganization && list.data?.canManage;
  const isFull = list.data && list.data.used >= list.data.limit;
  const remove = async ({ id, name }: OrgAvatar) =>
    (await confirmDanger(`Delete avatar "${name}"?`, "This cannot be undone.", "Delete")) &&
    send("DELETE", itemPath(AVATARS, id)).then(list.reload).then(close);

  return (
    <Section
      title="Avatars"
      description="Create private AI personas for your organization. Only members can see and chat with them."
      layout="plain"
      action={
        canManage && (
          <>
            <Button onClick={() => setDialog({ kind: "convert" })}>Convert project</Button>
            <Button variant="primary" disabled={isFull} onClick={() => setDialog({ kind: "editor" })}>
              Create avatar
            </Button>
          </>
        )
      }
    >
      <Loaded from={list}>
        {({ avatars, used, limit }) => (
          <Section>
            <Row
              label="Usage"
              summary={
                canManage &&
                isFull &&
                "Avatar limit reached. Delete an avatar or ask your admin to increase the plan limit."
              }
              below={
                <ProgressBar label="Avatars used" percent={isFull ? 100 : Math.round((used / limit) * 100)} />
              }
            >
              <Badge tone={isFull ? "warning" : "neutral"}>{`${used} / ${limit} avatars used`}</Badge>
            </Row>
            {avatars.length === 0 && <EmptyState>No organization avatars yet.</EmptyState>}
            {avatars.map((avatar) => (
              <Row
                key={avatar.id}
                leading={<AvatarPicture avatar={avatar} />}
                label={avatar.name}
                summary={avatar.description}
                chips={
                  <>
                    <Badge className="st-mono">{avatar.slug}</Badge>
                    {avatar.category && <Badge>{avatar.category}</Badge>}
                    {avatar.currentVersion > 0 && <Badge>v{avatar.currentVersion}</Badge>}
                    {avatar.isActive ? <Badge tone="success">Active</Badge> : <Badge>Inactive</Badge>}
                  </>
                }
              >
                {canManage && (
                  <>
                    {avatar.currentVersion > 0 && (
                      <Button size="sm" onClick={() => setDialog({ kind: "history", avatar })}>
                        History
                      </Button>
                    )}
                    <Button size="sm" onClick={() => setDialog({ kind: "editor", avatar })}>
                      Edit
                    </Button>
                    <IconButton
                      icon="trash"
                      danger
                      label="Delete avatar"
                      onClick={() =>
                        remove(avatar).catch((thrown: unknown) =>
                          addToast({
                            type: "danger",
                            title: describeThrown(thrown, "Could not save avatar."),
                          }),
                        )
                      }
                    />
                  </>
                )}
              </Row>
            ))}
          </Section>
        )}
      </Loaded>
      {dialog?.kind === "editor" && (
        <AvatarDialog avatar={dialog.avatar} onSaved={list.reload} onDelete={remove} onClose={close} />
      )}
      {dialog?.kind === "history" && (
        <HistoryDialog avatar={dialog.avatar} onRestored={list.reload} onClose={close} />
      )}
      {dialog?.kind === "convert" && <ConvertDialog onConverted={list.reload} onClose={close} />}
    </Section>
  );
}
