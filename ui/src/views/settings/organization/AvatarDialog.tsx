import { useState } from "react";
import {
  AVATARS,
  type AvatarField,
  type AvatarForm,
  avatarPayload,
  BLANK_AVATAR,
  formOf,
  isColor,
  type OrgAvatar,
} from "@/lib/settings/organization/avatars";
import { exchange, itemPath, send } from "@/lib/settings/organization/service";
import { addToast } from "@/lib/base/toasts";
import { firstCharacters } from "@/lib/base/wording";
import { Badge, Button, Dialog, Field, Input, Notice, Tabs, useAction } from "@/views/ui";
import { Problem, Row, Section, TextField, ToggleRow, useFlash } from "../parts";
import { AvatarPicture } from "./AvatarPicture";
import { UploadTarget } from "./UploadTarget";

const FIELDS: Record<string, AvatarField[]> = {
  General: ["name", "category", "isActive"],
  Appearance: ["icon", "color", "imageUrl", "imageKey"],
  Instructions: ["description", "instructions"],
  "Danger zone": [],
};
const ALL_FIELDS = Object.keys(BLANK_AVATAR) as AvatarField[];
const MAX_ICON_CHARACTERS = 4;

export function AvatarDialog({
  avatar,
  onSaved,
  onDelete,
  onClose,
}: {
  avatar?: OrgAvatar;
  onSaved(): void;
  onDelete(avatar: OrgAvatar): Promise<unknown>;
  onClose(): void;
}) {
  const [form, setForm] = useState(() => formOf(avatar));
  const [tab, setTab] = useState("General");
  const [saved, setSaved] = useFlash(2000);
  const [saving, upload] = [useAction("Could not save avatar."), useAction("Image upload failed.")];
  const fields = avatar ? (FIELDS[tab] ?? []) : ALL_FIELDS;
  const change = (patch: Partial<AvatarForm>) => setForm((before) => ({ ...before, ...patch }));
  const bind = (field: Exclude<AvatarField, "isActive">) => ({
    value: form[field],
    onChange: (text: string) => change({ [field]: text }),
  });
  const uploadImage = (file: File) =>
    exchange<{ url: string; key: string }>("POST", `${AVATARS}/upload`, file).then(({ url, key }) =>
      change({ imageUrl: url, imageKey: key }),
    );

  async function save(): Promise<void> {
    await send(
      avatar ? "PATCH" : "POST",
      avatar ? itemPath(AVATARS, avatar.id) : AVATARS,
      avatarPayload(form, fields, !avatar),
    );
    onSaved();
    if (avatar) return setSaved(true);
    addToast({ type: "success", title: "Avatar created" });
    onClose();
  }

  return (
    <Dialog
      title={avatar ? "Edit organization avatar" : "Create organization avatar"}
      description={form.name || "Name"}
      size="lg"
      actions={saved && <Badge tone="success">Saved</Badge>}
      onSubmit={() => saving.run(save)}
      onClose={onClose}
      footer={
        <>
          <Button onClick={onClose}>Cancel</Button>
          {fields.length > 0 && (
            <Button type="submit" variant="primary" disabled={saving.busy || upload.busy}>
              Save
            </Button>
          )}
        </>
      }
    >
      <Section>
        <Row
          leading={<AvatarPicture avatar={form} />}
          label={form.name || "Name"}
          summary={form.category || "e.g. Support"}
        />
      </Section>
      {avatar && (
        <Tabs
          label="Avatar"
          value={tab}
          tabs={Object.keys(FIELDS).map((value) => ({ value, label: value }))}
          onChange={(next) => {
            setTab(next);
            saving.setError(undefined);
            upload.setError(undefined);
          }}
        />
      )}
      {fields.includes("slug") && <TextField mono label="Slug" placeholder="support-bot" {...bind("slug")} />}
      {fields.includes("name") && (
        <div className="st-grid">
          <TextField label="Name" {...bind("name")} />
          <TextField label="Category" placeholder="e.g. Support" {...bind("category")} />
        </div>
      )}
      {fields.includes("icon") && (
        <>
          <div className="st-grid">
            <TextField
              label="Icon"
              value={form.icon}
              onChange={(text) => change({ icon: firstCharacters(text, MAX_ICON_CHARACTERS) })}
            />
            <Field label="Color">
              <div className="st-line">
                <input
                  type="color"
                  aria-label="Pick a color"
                  value={isColor(form.color) ? form.color : BLANK_AVATAR.color}
                  onChange={(event) => change({ color: event.target.value })}
                />
                <Input value={form.color} onChange={(event) => change({ color: event.target.value })} />
              </div>
            </Field>
          </div>
          <Section
            title="Image"
            layout="plain"
            action={
              form.imageUrl && (
                <Button size="sm" onClick={() => change({ imageUrl: "", imageKey: "" })}>
                  Remove
                </Button>
              )
            }
          >
            <UploadTarget
              label="Upload image"
              accept="image/png,image/jpeg,image/webp,image/gif,image/svg+xml"
              busy={upload.busy}
              onFile={(file) => upload.run(() => uploadImage(file))}
            />
          </Section>
        </>
      )}
      {fields.includes("instructions") && (
        <>
          <TextField
            label="Short description"
            placeholder="One line shown on avatar cards"
            {...bind("description")}
          />
          <TextField
            label="Instructions"
            hint="Persona behavior and knowledge for this avatar."
            rows={avatar ? 10 : 6}
            {...bind("instructions")}
          />
        </>
      )}
      {fields.includes("isActive") && (
        <Section>
          <ToggleRow label="Active" checked={form.isActive} onChange={(isActive) => change({ isActive })} />
        </Section>
      )}
      {avatar && fields.length === 0 && (
        <Notice
          tone="warning"
          action={
            <Button variant="danger" onClick={() => saving.run(() => onDelete(avatar))}>
              Delete avatar
            </Button>
          }
        >
          Deleting this avatar removes it and its chat history for everyone in your organization.
        </Notice>
      )}
      <Problem text={saving.error ?? upload.error} />
    </Dialog>
  );
}
