import type { StatusLetter } from "@/lib/workspace/git/store";

const MEANINGS = { A: "Added", D: "Deleted", M: "Modified", U: "Untracked" };

export function StatusMark({ status }: { status: StatusLetter }) {
  return (
    <span className="ws-letter" data-status={status} title={MEANINGS[status]}>
      {status}
    </span>
  );
}
