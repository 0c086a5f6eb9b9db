import { lazy } from "react";
import { type NavigationState, useNavigation } from "@/lib/platform/navigation";
import { useProject } from "@/lib/platform/project/store";
import { KeepingKeysWhileLoading } from "@/views/ui";
import { ChatArea } from "./ChatArea";
import { CodeArea } from "./CodeArea";
import { Hosted } from "./Hosted";
import { NewChatProjectDialog } from "./NewChatProjectDialog";
import { ChatSidebar } from "./sidebar/ChatSidebar";
import { CodeSidebar } from "./sidebar/CodeSidebar";
import { UserMenu } from "./sidebar/UserMenu";
import { useEver } from "./use-ever";
import "./Workspace.css";

const GlobalSearch = lazy(async () => ({ default: (await import("./search/GlobalSearch")).GlobalSearch }));
const searchWanted = ({ searchDialogOpen }: NavigationState) => searchDialogOpen;

/** The settings and the search stay once they have been opened, and hide themselves while closed. */
function Dialogs() {
  const shown = useNavigation();
  const trustDialogOpen = useProject((state) => state.trustDialogOpen);
  const hasSettings = useEver(shown.settingsOpen);
  const hasSearch = useEver(shown.searchDialogOpen);
  return (
    <>
      {hasSettings && <Hosted slot="settings" quiet />}
      {shown.newProjectDialogOpen && <Hosted slot="newProjectDialog" quiet />}
      {trustDialogOpen && <Hosted slot="trustDialog" quiet />}
      {shown.shareChatId && <Hosted slot="shareDialog" quiet />}
      {shown.newChatProjectDialogOpen && <NewChatProjectDialog />}
      <KeepingKeysWhileLoading wanted={searchWanted}>{hasSearch && <GlobalSearch />}</KeepingKeysWhileLoading>
    </>
  );
}

/** The window of a signed-in user. Both areas stay mounted, so that work in one goes on behind the other. */
export function Workspace() {
  const inChat = useNavigation((state) => state.area === "chat");
  const sidebarVisible = useNavigation((state) => state.sidebarVisible);
  return (
    <div className="workspace">
      <aside className="workspace-sidebar" inert={!sidebarVisible}>
        <ChatSidebar hidden={!inChat} />
        <CodeSidebar hidden={inChat} />
        <UserMenu />
      </aside>
      <ChatArea hidden={!inChat} />
      <CodeArea hidden={inChat} />
      <Dialogs />
    </div>
  );
}
