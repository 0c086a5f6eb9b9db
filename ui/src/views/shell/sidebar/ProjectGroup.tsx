import { useState } from "react";
import {
  type CodeConversation,
  codeConversations,
  listed,
  type LocalProject,
  useCodeConversations,
} from "@/lib/session/conversations";
import { conversationStatus } from "@/lib/session/conversations/status";
import { useNavigation } from "@/lib/platform/navigation";
import {
  archiveCodeConversation,
  deleteCodeConversation,
  forkCodeConversation,
  newCodeConversation,
  openProject,
  selectCodeConversation,
} from "@/lib/shell/projects";
import { useProject } from "@/lib/platform/project/store";
import { useSessionParts, useSessionSelector } from "@/lib/session";
import { projectAgentCounts, useBackgroundAgents } from "@/lib/code/tasks/agents";
import { counted } from "@/lib/base/wording";
import { Badge, Icon, IconButton } from "@/views/ui";
import { ConversationRow } from "../../ui/ConversationRow";
import { openingNew } from "./open-new";
import { Count, SidebarRow } from "./SidebarRow";
import "./ProjectGroup.css";

const ROWS_PER_STEP = 5;

function CodeRow({ entry }: { entry: CodeConversation }) {
  const { id, workspacePath: folder, title, unread, pinned } = entry;
  const current = useNavigation((state) => state.codeConversationId === id);
  const status = useSessionSelector((session) => conversationStatus(session, id, unread));
  return (
    <ConversationRow
      {...{ title, current, status, unread, pinned }}
      onSelect={() => selectCodeConversation(entry)}
      onRename={(renamed) => codeConversations.rename(folder, id, renamed)}
      onPin={(on) => codeConversations.setPinned(folder, id, on)}
      onFork={() => forkCodeConversation(entry)}
      onMarkUnread={(on) => codeConversations.setUnread(folder, id, on)}
      onArchive={() => archiveCodeConversation(entry)}
      onDelete={() => deleteCodeConversation(entry)}
    />
  );
}

function ArchivedRows({ entries }: { entries: CodeConversation[] }) {
  const [open, setOpen] = useState(false);
  const shownId = useNavigation((state) => state.codeConversationId);
  if (entries.length === 0) return null;
  return (
    <>
      <SidebarRow
        minor
        label="Archived"
        aria-expanded={open}
        trailing={<Count>{entries.length}</Count>}
        onClick={() => setOpen(!open)}
      />
      {open &&
        entries.map((entry) => (
          <SidebarRow
            key={entry.id}
            label={entry.title}
            current={entry.id === shownId}
            onClick={() => selectCodeConversation(entry)}
            actions={
              <IconButton
                icon="unarchive"
                size="sm"
                className="sidebar-action"
                label={`Restore ${entry.title}`}
                tooltip="Unarchive"
                onClick={() => codeConversations.setArchived(entry.workspacePath, entry.id, false)}
              />
            }
          />
        ))}
    </>
  );
}

function AgentsFlag({ path }: { path: string }) {
  const records = useBackgroundAgents((state) => state.records);
  const { running, needsYou } = useSessionParts((session) => projectAgentCounts(records, session, path));
  if (running === 0) return null;
  const label = `${running} background agents running${needsYou ? `, ${needsYou} need you` : ""}`;
  const hint = needsYou
    ? `${counted(needsYou, "background agent")} ${needsYou === 1 ? "needs" : "need"} you`
    : `${counted(running, "background agent")} running`;
  return (
    <Badge role="img" tone={needsYou ? "warning" : "accent"} aria-label={label} title={hint}>
      <Icon name="agents" size={12} />
      {running}
    </Badge>
  );
}

export function ProjectGroup({ project: { path, name } }: { project: LocalProject }) {
  const [expanded, setExpanded] = useState(true);
  const [rowCount, setRowCount] = useState(ROWS_PER_STEP);
  const entries = useCodeConversations((lists) => lists[path]);
  const isOpen = useProject((state) => state.project?.path === path);
  const active = listed(entries, "active");
  const remaining = active.length - rowCount;

  return (
    <section className="project-group" aria-label={name}>
      <div className="sidebar-row project-title" data-open={isOpen || undefined}>
        <IconButton
          icon={expanded ? "chev-d" : "chev-r"}
          size="sm"
          label={`${expanded ? "Collapse" : "Expand"} ${name}`}
          tooltip=""
          aria-expanded={expanded}
          onClick={() => setExpanded(!expanded)}
        />
        <button
          type="button"
          className="sidebar-button"
          aria-current={isOpen || undefined}
          data-tooltip={path}
          data-tooltip-delay={700}
          onClick={() => openProject({ path })}
        >
          <Icon name={isOpen ? "folder-open" : "folder"} />
          <span className="truncate">{name}</span>
          <Count>{active.length}</Count>
          <AgentsFlag path={path} />
        </button>
        <IconButton
          icon="plus"
          size="sm"
          className="sidebar-action"
          data-quiet
          label={`New conversation in ${name}`}
          onClick={openingNew(() => newCodeConversation(path))}
        />
      </div>
      <div className="project-rows" hidden={!expanded}>
        {active.slice(0, rowCount).map((entry) => (
          <CodeRow key={entry.id} entry={entry} />
        ))}
        {active.length === 0 && <p className="sidebar-note">No conversations yet</p>}
        {remaining > 0 && (
          <SidebarRow
            minor
            label="Show more"
            trailing={<Count>{remaining} more</Count>}
            onClick={() => setRowCount(rowCount + ROWS_PER_STEP)}
          />
        )}
        <ArchivedRows entries={listed(entries, "archived")} />
      </div>
    </section>
  );
}
