import { openProject } from "@/lib/shell/projects";
import { type Project, setProjectTrust } from "@/lib/platform/project/store";
import { setSendError, useSendErrors } from "@/lib/code/run/send";
import { Button, Notice } from "@/views/ui";
import { RunError } from "./transcript/RunError";

/** What keeps the conversation from going on, under its last turn. */
export function ConversationNotices({
  conversationId,
  project,
}: {
  conversationId: string;
  project: Project | undefined;
}) {
  const error = useSendErrors((errors) => errors[conversationId]);

  function trust() {
    setSendError(conversationId);
    void setProjectTrust(true);
  }

  return (
    <>
      {error && <RunError title={error.title} message={error.message} />}
      {!project && (
        <Notice
          action={
            <Button size="sm" onClick={() => openProject()}>
              Open project
            </Button>
          }
        >
          No project open — Zuvo can't read or change files.
        </Notice>
      )}
      {project && !project.trusted && (
        <Notice
          tone="warning"
          action={
            <Button size="sm" onClick={trust}>
              Trust project
            </Button>
          }
        >
          {project.name || "This project"} is untrusted — Zuvo can read it, but shell commands and file writes
          are blocked until you trust it.
        </Notice>
      )}
    </>
  );
}
