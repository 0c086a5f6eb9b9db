import { use, useMemo, useState } from "react";
import { useEditReview } from "@/lib/code/edits/review";
import { countEditedFiles, editOf, rewindEdits, type RewindOutcome } from "@/lib/code/edits/rewind";
import type { Activity } from "@/lib/session";
import { addToast, type ToastOptions } from "@/lib/base/toasts";
import { counted } from "@/lib/base/wording";
import { ActionsDisabledContext } from "@/views/message";
import { Button, IconButton, Popover } from "@/views/ui";

function outcomeToast({ restored, problem }: RewindOutcome): ToastOptions {
  if (!problem) {
    const files = `${counted(restored.length, "file")} ${restored.length === 1 ? "was" : "were"}`;
    return {
      type: "success",
      title: "Files rewound",
      description: `${files} put back to how they were before this turn.`,
    };
  }
  if (restored.length === 0) return { type: "danger", title: "Nothing was rewound", description: problem };
  return {
    type: "warning",
    title: "Only some files were rewound",
    description: `Restored ${restored.join(", ")}. ${problem}`,
  };
}

export function RewindButton({ activities }: { activities: Activity[] }) {
  const disabled = use(ActionsDisabledContext);
  // Only the marks of its own edits, so that a Keep or an Undo elsewhere leaves the button be.
  const undone = useEditReview((reviews) =>
    activities
      .filter((activity) => reviews[activity.id] === "undone")
      .map((activity) => activity.id)
      .join("\n"),
  );
  const [step, setStep] = useState<"idle" | "asking" | "rewinding">("idle");
  // Counting reads every diff, and the button is drawn again for each run that starts or ends.
  const { edits, files } = useMemo(() => {
    const marked = undone.split("\n");
    const kept = activities.flatMap((activity) => (!marked.includes(activity.id) && editOf(activity)) || []);
    return { edits: kept, files: countEditedFiles(kept) };
  }, [activities, undone]);
  if (files === 0) return null;

  async function rewind() {
    setStep("rewinding");
    addToast(outcomeToast(await rewindEdits(edits)));
    setStep("idle");
  }

  const rewinding = step === "rewinding";
  return (
    <Popover
      label="Rewind files"
      className="rewind-question"
      side="top"
      open={step !== "idle"}
      onOpenChange={(open) => rewinding || setStep(open ? "asking" : "idle")}
      trigger={
        <IconButton
          size="sm"
          icon="restore"
          label={`Rewind files to before this turn (${files})`}
          disabled={disabled}
        />
      }
    >
      Restore {counted(files, "file")} to before this turn?
      <Button variant="ghost" size="sm" disabled={rewinding} onClick={() => setStep("idle")}>
        Cancel
      </Button>
      <Button variant="primary" size="sm" disabled={rewinding} onClick={rewind}>
        {rewinding ? "Rewinding…" : "Rewind"}
      </Button>
    </Popover>
  );
}
