import { useState } from "react";
import { send } from "@/lib/settings/organization/service";
import { addToast } from "@/lib/base/toasts";
import { Button, useAction } from "@/views/ui";
import { attempt, Section, TextField } from "../parts";

const TEXTS = {
  organization: {
    label: "Organization name",
    hint: "Shared guidance for all organization conversations.",
    saved: "Saved",
    failed: "Could not save",
  },
  team: {
    label: "Team name",
    hint: "AI guidance used only for members of this team.",
    saved: "Team saved",
    failed: "Could not save the team",
  },
};

interface GuidanceFormProps {
  of: keyof typeof TEXTS;
  path: string;
  stored: { name: string; instructions?: string };
  canManage: boolean;
  onChanged(): void;
}

/** The name and the AI instructions of the organization or of a team. */
export function GuidanceForm({ of, path, stored, canManage, onChanged }: GuidanceFormProps) {
  // What was typed over one stored version; once the stored values change, the fields follow them.
  const version = JSON.stringify([stored.name, stored.instructions]);
  const [draft, setDraft] = useState<{ version: string; typed: Partial<typeof stored> }>();
  const typed = draft?.version === version ? draft.typed : {};
  const { busy, run } = useAction();
  const [name, instructions] = [typed.name ?? stored.name, typed.instructions ?? stored.instructions ?? ""];
  const edit = (field: keyof typeof stored) =>
    canManage ? (text: string) => setDraft({ version, typed: { ...typed, [field]: text } }) : undefined;

  async function save(): Promise<void> {
    await send("PATCH", path, { name: name.trim(), instructions: instructions.trim() });
    addToast({ type: "success", title: TEXTS[of].saved });
    onChanged();
  }

  return (
    <Section layout="form">
      {/* A team's name heads its card, so a member who cannot change it is not shown it twice. */}
      {(canManage || of === "organization") && (
        <TextField label={TEXTS[of].label} value={name} onChange={edit("name")} />
      )}
      <TextField
        label="AI instructions"
        hint={TEXTS[of].hint}
        rows={5}
        placeholder={canManage ? undefined : "—"}
        value={instructions}
        onChange={edit("instructions")}
      />
      {canManage && (
        <div>
          <Button variant="primary" busy={busy} onClick={() => run(() => attempt(TEXTS[of].failed, save))}>
            {busy ? "Saving…" : "Save changes"}
          </Button>
        </div>
      )}
    </Section>
  );
}
