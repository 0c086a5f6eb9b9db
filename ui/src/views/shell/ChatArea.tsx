import { showAvatars, showChatProject, useAvatars, useChatProjects, useChats } from "@/lib/chat/store";
import { useNavigation } from "@/lib/platform/navigation";
import { Button } from "@/views/ui";
import { Hosted } from "./Hosted";
import type { Slot } from "./hosted-views";
import { useEver } from "./use-ever";
import "./ChatArea.css";

/** Leads from a chat back to the project or the avatar that it belongs to. */
function Crumb() {
  const projectId = useChats((state) => state.active?.projectId);
  const avatarId = useNavigation((state) => state.avatarSelection?.id);
  const project = useChatProjects((state) => state.projects.find(({ id }) => id === projectId));
  const avatar = useAvatars((state) => state.avatars.find(({ id }) => id === avatarId));
  if (!project && !avatar) return null;
  return (
    <Button
      variant="ghost"
      size="sm"
      icon="chev-l"
      className="chat-crumb"
      title={project && "Back to project"}
      onClick={() => (project ? showChatProject(project.id) : showAvatars(avatarId))}
    >
      <span className="truncate">{project?.title ?? avatar?.name}</span>
    </Button>
  );
}

function useChatSlot(): Slot {
  const hasOpenChat = useChats((state) => state.active !== undefined);
  const hasAvatars = useNavigation((state) => state.avatarSelection !== undefined);
  const projectId = useNavigation((state) => state.chatProjectId);
  const hasProject = useChatProjects((state) => state.projects.some(({ id }) => id === projectId));
  if (hasOpenChat) return "chatPane";
  if (hasAvatars) return "avatars";
  return hasProject ? "chatProject" : "launcher";
}

/** The avatars and a project's page keep what they were left at once shown, and hide while another view shows. */
const KEPT_SLOTS = ["avatars", "chatProject"] as const;

export function ChatArea({ hidden }: { hidden: boolean }) {
  const slot = useChatSlot();
  const kept = { avatars: useEver(slot === "avatars"), chatProject: useEver(slot === "chatProject") };
  const hasVoice = useEver(useNavigation((state) => state.voiceOpen));
  if (!useEver(!hidden)) return null;
  return (
    <main className="chat-main" tabIndex={-1} hidden={hidden}>
      {slot === "chatPane" && <Crumb />}
      {(slot === "chatPane" || slot === "launcher") && <Hosted slot={slot} />}
      {KEPT_SLOTS.map(
        (name) =>
          kept[name] && (
            <div key={name} className="chat-slot" hidden={slot !== name}>
              <Hosted slot={name} />
            </div>
          ),
      )}
      {hasVoice && <Hosted slot="voiceOverlay" quiet />}
    </main>
  );
}
