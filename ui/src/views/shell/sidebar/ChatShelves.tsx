import { type ReactNode, useEffect, useState } from "react";
import { showAvatars, showChatProject, useAvatars, useChatProjects, useChats } from "@/lib/chat/store";
import { navigation, useNavigation } from "@/lib/platform/navigation";
import { readStored, writeStored } from "@/lib/base/storage";
import { Icon, IconButton } from "@/views/ui";
import { Count, SidebarRow } from "./SidebarRow";
import "./ChatShelves.css";

const EXPANDED_KEY = "zuvo-sidebar-expanded-section";
const FEW = 3;

function ProjectRows() {
  const { projects, loading, error } = useChatProjects();
  const activeId = useNavigation((state) => state.chatProjectId);
  const [showAll, setShowAll] = useState(false);
  const few = projects.filter(({ id }, index) => index < FEW || id === activeId);
  const remaining = projects.length - few.length;
  if (projects.length === 0) {
    return (
      <p className="sidebar-note">
        {loading ? "Loading…" : error ? "Projects unavailable." : "No projects yet."}
      </p>
    );
  }
  return (
    <>
      {(showAll ? projects : few).map(({ id, title }) => (
        <SidebarRow key={id} label={title} current={id === activeId} onClick={() => showChatProject(id)} />
      ))}
      {remaining > 0 && (
        <SidebarRow
          minor
          label={showAll ? "Show less" : "Show more"}
          trailing={!showAll && <Count>{remaining} more</Count>}
          onClick={() => setShowAll(!showAll)}
        />
      )}
    </>
  );
}

function AvatarRows() {
  const { avatars, loading, error } = useAvatars();
  const activeId = useNavigation((state) => state.avatarSelection?.id);
  const activeBeyond = avatars.slice(FEW).filter(({ id }) => id === activeId);
  if (avatars.length === 0) {
    return (
      <p className="sidebar-note">
        {loading ? "Loading…" : error ? "Avatars unavailable." : "No avatars yet."}
      </p>
    );
  }
  return (
    <>
      {[...activeBeyond, ...avatars].slice(0, FEW).map(({ id, name, imageUrl, icon }) => (
        <SidebarRow
          key={id}
          label={name}
          current={id === activeId}
          onClick={() => showAvatars(id)}
          leading={
            <span className="shelf-avatar" aria-hidden>
              {imageUrl ? <img src={imageUrl} alt="" /> : icon}
            </span>
          }
        />
      ))}
      {avatars.length > FEW && <SidebarRow minor label="See more" onClick={() => showAvatars()} />}
    </>
  );
}

/** The card of projects and avatars, of which at most one is expanded. */
export function ChatShelves() {
  const [expanded, setExpanded] = useState(() => readStored(EXPANDED_KEY));
  const projectCount = useChatProjects((state) => state.projects.length);
  const avatarCount = useAvatars((state) => state.avatars.length);
  // A project is opened, and an avatar chosen, when its page comes into view, not when one of its chats is opened.
  const projectId = useNavigation((state) => state.chatProjectId);
  const avatarSelection = useNavigation((state) => state.avatarSelection);
  const hasOpenChat = useChats((state) => state.active !== undefined);
  const openedProject = hasOpenChat ? undefined : projectId;
  const chosenAvatar = hasOpenChat ? undefined : avatarSelection;

  useEffect(() => {
    if (openedProject) setExpanded("projects");
  }, [openedProject]);
  useEffect(() => {
    if (chosenAvatar) setExpanded("avatars");
  }, [chosenAvatar]);
  useEffect(() => void writeStored(EXPANDED_KEY, expanded), [expanded]);

  function heading(name: string, label: string, count: number, actions?: ReactNode) {
    const isOpen = expanded === name;
    return (
      <SidebarRow
        label={label}
        aria-expanded={isOpen}
        leading={<Icon name={isOpen ? "chev-d" : "chev-r"} />}
        trailing={<Count>{count}</Count>}
        actions={actions}
        onClick={() => setExpanded(isOpen ? undefined : name)}
      />
    );
  }

  const newProject = (
    <IconButton
      icon="plus"
      size="sm"
      className="sidebar-action"
      label="New project"
      onClick={() => navigation.setNewChatProjectDialogOpen(true)}
    />
  );
  return (
    <div className="chat-shelves">
      {heading("projects", "Projects", projectCount, newProject)}
      {expanded === "projects" && (
        <div className="shelf-rows">
          <ProjectRows />
        </div>
      )}
      {heading("avatars", "Avatars", avatarCount)}
      {expanded === "avatars" && (
        <div className="shelf-rows">
          <AvatarRows />
        </div>
      )}
    </div>
  );
}
