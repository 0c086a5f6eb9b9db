import { useState } from "react";
import { isValidAuthor, trimAuthor } from "@/lib/workspace/git/author";
import type { CommitAuthor } from "@/lib/platform/ipc";
import { Button, Dialog, Field, Input } from "@/views/ui";

export interface AuthorQuestion {
  proposal: CommitAuthor;
  confirmLabel: string;
  /** Given nothing when the user cancelled. */
  onAnswer(author?: CommitAuthor): void;
}

export function AuthorDialog({ proposal, confirmLabel, onAnswer }: AuthorQuestion) {
  const [name, setName] = useState(proposal.name);
  const [email, setEmail] = useState(proposal.email);
  const author = trimAuthor({ name, email });
  const footer = (
    <>
      <Button variant="ghost" onClick={() => onAnswer()}>
        Cancel
      </Button>
      <Button variant="primary" type="submit" disabled={!isValidAuthor(author)}>
        {confirmLabel}
      </Button>
    </>
  );
  return (
    <Dialog
      title="Who should this commit be from?"
      description="Git on this computer has no name or email yet. These are saved in Zuvo and stay visible in the repository history."
      footer={footer}
      onSubmit={() => onAnswer(author)}
      onClose={() => onAnswer()}
    >
      <div className="author-fields">
        <Field label="Name">
          <Input value={name} onChange={(event) => setName(event.target.value)} />
        </Field>
        <Field label="Email">
          <Input
            inputMode="email"
            spellCheck={false}
            value={email}
            onChange={(event) => setEmail(event.target.value)}
          />
        </Field>
      </div>
    </Dialog>
  );
}
