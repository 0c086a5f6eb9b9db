import { DRAFT_PLACES, keptDraft } from "@/lib/chat/drafts";
import { type ChatProject, openChat, startChat, useProjectPage } from "@/lib/chat/store";
import { relativeTime } from "@/lib/session/conversations";
import { ConversationRow } from "@/views/ui/ConversationRow";
import { Badge, Button, EmptyState, LoadingState, Notice } from "@/views/ui";
import { ChatComposer } from "../ChatComposer";
import { ProjectFiles } from "./ProjectFiles";
import { ProjectHeader } from "./ProjectHeader";
import { ProjectInstructions } from "./ProjectInstructions";
import "./project.css";

/** Give it the project's id as its key. */
export function ProjectView({ project }: { project: ChatProject }) {
  const page = useProjectPage(project.id);
  const { chats, files, loading, error } = page;

  function chatRows() {
    if (error) {
      const retry = (
        <Button size="sm" onClick={page.refresh}>
          Retry
        </Button>
      );
      return (
        <Notice tone="danger" action={retry}>
          {error}
        </Notice>
      );
    }
    if (chats.length === 0) {
      if (loading) return <LoadingState label="Loading chats…" />;
      return (
        <EmptyState icon="chat" title="No chats yet">
          Ask something above and the conversation is kept in this project.
        </EmptyState>
      );
    }
    return chats.map((chat) => (
      <ConversationRow
        key={chat.id}
        title={chat.title}
        meta={relativeTime(chat.updatedAt)}
        onSelect={() => openChat(chat)}
        onRename={(title) => void page.renameChat(chat.id, title)}
        onDelete={() => void page.deleteChat(chat.id)}
      />
    ));
  }

  return (
    <div className="chat-page">
      <div className="chat-page-content">
        <ProjectHeader project={project} chatCount={chats.length} fileCount={files.length} />
        <ChatComposer
          {...keptDraft(DRAFT_PLACES.project(project.id))}
          placeholder={`Start a chat in ${project.title}…`}
          onSubmit={(text, attachments) => startChat(text, attachments, { projectId: project.id })}
        />
        <div className="chat-project-columns">
          <section className="chat-project-card" aria-label="Chats">
            <header>
              <h2>Chats</h2>
              <Badge>{chats.length}</Badge>
            </header>
            <div>{chatRows()}</div>
          </section>
          <div>
            <ProjectInstructions project={project} />
            <ProjectFiles
              files={files}
              loading={loading}
              canEdit={project.canEdit}
              onUpload={page.upload}
              onRemove={page.removeFile}
            />
          </div>
        </div>
      </div>
    </div>
  );
}
