import { useState } from "react";
import { describeThrown } from "@/lib/platform/errors";
import { ipcClient } from "@/lib/platform/ipc";
import { addToast } from "@/lib/base/toasts";
import { Badge, Button } from "@/views/ui";

const BUTTON_LABELS = { draft: "Save skill", saving: "Saving…", saved: "Saved" };

export function SkillDraftCard({ name, text }: { name: string; text: string }) {
  const [phase, setPhase] = useState<keyof typeof BUTTON_LABELS>("draft");
  const [error, setError] = useState<string>();

  async function save() {
    setPhase("saving");
    setError(undefined);
    try {
      await ipcClient.skills.saveText("user", text, null);
      setPhase("saved");
      addToast({ type: "success", title: "Skill saved", description: `Call it with /${name}` });
    } catch (failure) {
      setPhase("draft");
      setError(describeThrown(failure, "Could not save the skill."));
    }
  }

  return (
    <div className="skill-draft">
      <code>/{name}</code>
      <Badge>skill draft</Badge>
      <Button size="sm" variant="primary" disabled={phase !== "draft"} onClick={save}>
        {BUTTON_LABELS[phase]}
      </Button>
      {phase === "saved" && <p>{`Saved to ~/.zuvo/skills/${name}. Call it with /${name}.`}</p>}
      {error && <p role="alert">{error}</p>}
    </div>
  );
}
