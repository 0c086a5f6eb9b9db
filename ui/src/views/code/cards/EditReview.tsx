import { useState } from "react";
import { setReview, useEditReview } from "@/lib/code/edits/review";
import { type Edit, undoEdit } from "@/lib/code/edits/rewind";
import { Badge, Button } from "@/views/ui";
import { OpenInMenu } from "./OpenInMenu";

export function EditReview({ edit }: { edit: Edit }) {
  const review = useEditReview((reviews) => reviews[edit.id]);
  const [undoing, setUndoing] = useState(false);
  const [problem, setProblem] = useState<string>();

  async function undo() {
    setUndoing(true);
    setProblem((await undoEdit(edit)).problem);
    setUndoing(false);
  }

  return (
    <footer className="edit-review" data-review={review}>
      <OpenInMenu path={edit.path} />
      <span className="step-error" role={problem && "alert"}>
        {problem}
      </span>
      {review ? (
        <Badge tone={review === "kept" ? "success" : "neutral"}>
          {review === "kept" ? "Kept" : "Undone"}
        </Badge>
      ) : (
        <>
          <Button variant="ghost" size="sm" disabled={undoing} onClick={undo}>
            {undoing ? "Undoing…" : "Undo"}
          </Button>
          <Button size="sm" disabled={undoing} onClick={() => setReview(edit.id, "kept")}>
            Keep
          </Button>
        </>
      )}
    </footer>
  );
}
