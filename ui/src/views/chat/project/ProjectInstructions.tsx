import { type ChatProject, chatProjects, setInstructionDraft, useInstructionDrafts } from "@/lib/chat/store";
import { Button, Notice, TextArea } from "@/views/ui";
import { useAttempt } from "./use-attempt";

export function ProjectInstructions({ project }: { project: ChatProject }) {
  const draft = useInstructionDrafts((drafts) => drafts[project.id]);
  const setDraft = (text: string | undefined) => setInstructionDraft(project.id, text);
  const { busy, error, setError, attempt } = useAttempt();
  const instructions = draft ?? project.instructions;

  function discard() {
    setDraft(undefined);
    setError(undefined);
  }

  async function save() {
    if (
      await attempt(
        () => chatProjects.update(project.id, { instructions }),
        "Could not save the instructions.",
      )
    )
      discard();
  }

  return (
    <section className="chat-project-card" aria-label="Instructions">
      <header>
        <h2>Instructions</h2>
      </header>
      <p>Tell Zuvo how to respond in this project. It follows these in every chat here.</p>
      <TextArea
        aria-label="Project instructions"
        rows={6}
        readOnly={!project.canEdit || busy}
        placeholder={
          project.canEdit ? "e.g. Answer in a formal tone and cite the attached files." : "No instructions."
        }
        value={instructions}
        onChange={(event) => setDraft(event.target.value)}
      />
      {error && <Notice tone="danger">{error}</Notice>}
      {instructions !== project.instructions && (
        <div className="chat-project-buttons">
          <Button size="sm" disabled={busy} onClick={discard}>
            Discard
          </Button>
          <Button size="sm" variant="primary" busy={busy} onClick={save}>
            Save
          </Button>
        </div>
      )}
    </section>
  );
}
