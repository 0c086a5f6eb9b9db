import { type FormEvent, useState } from "react";
import { branchCreationFailure, cleanBranchName, cleanBranchNameAsTyped } from "@/lib/workspace/git/branches";
import { Button, Input } from "@/views/ui";

interface NewBranchFormProps {
  /** The picker's search text, which is the name until the user types another. */
  search: string;
  from: string | null;
  /** Another action of the repository is under way. */
  busy: boolean;
  onCreate(name: string): Promise<unknown>;
}

export function NewBranchForm({ search, from, busy, onCreate }: NewBranchFormProps) {
  const [typed, setTyped] = useState<string>();
  const [creating, setCreating] = useState(false);
  const [error, setError] = useState<string>();
  const name = cleanBranchName(typed ?? search);

  async function submit(event: FormEvent): Promise<void> {
    event.preventDefault();
    setTyped(name);
    setCreating(true);
    setError(undefined);
    await onCreate(name).catch((thrown: unknown) => setError(branchCreationFailure(thrown)));
    setCreating(false);
  }

  return (
    <form className="new-branch" onSubmit={submit}>
      <Input
        aria-label="New branch name"
        placeholder="new-branch-name"
        spellCheck={false}
        value={typed ?? name}
        onChange={(event) => setTyped(cleanBranchNameAsTyped(event.target.value))}
        onBlur={() => typed !== undefined && setTyped(name)}
      />
      <Button type="submit" disabled={!name || creating || busy}>
        {creating ? "Creating…" : "Create"}
      </Button>
      {error ? (
        <p role="alert" className="ws-error">
          {error}
        </p>
      ) : (
        from && <p className="ws-detail truncate">Branched from {from}</p>
      )}
    </form>
  );
}
