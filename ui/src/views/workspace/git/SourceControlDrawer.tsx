import { useEffect, useState } from "react";
import { changedPaths, gitStore, isChangedPath, useGit } from "@/lib/workspace/git/store";
import { useLinkedRepo } from "@/lib/workspace/github/project-facts";
import { useNavigation } from "@/lib/platform/navigation";
import { useProject } from "@/lib/platform/project/store";
import { readStored, writeStored } from "@/lib/base/storage";
import { sumLines, useAgentChanges, useDiskRevision } from "@/lib/workspace/agent-changes";
import { counted } from "@/lib/base/wording";
import { EmptyState, IconButton, LoadingState } from "@/views/ui";
import { DrawerFrame } from "../DrawerFrame";
import { LinkedRepo } from "./github/LinkedRepo";
import { LineCounts } from "../LineCounts";
import { whileShown } from "../while-shown";
import { AgentChangeList } from "./AgentChangeList";
import { LocalRepo } from "./LocalRepo";
import "./git.css";

const VIEW_KEY = "zuvo.sourceControlView";

function Drawer() {
  const hasProject = useProject((state) => state.project !== undefined);
  const conversationId = useNavigation((state) => state.codeConversationId);
  const git = useGit();
  const linked = useLinkedRepo();
  const agentFiles = useAgentChanges();
  const revision = useDiskRevision();
  const [asTree, setAsTree] = useState(() => readStored(VIEW_KEY) === "tree");

  useEffect(() => void gitStore.refresh(), [revision]);

  function toggleView(): void {
    writeStored(VIEW_KEY, asTree ? "list" : "tree");
    setAsTree(!asTree);
  }

  function body() {
    if (!hasProject) return <EmptyState icon="branch">Open a project to track changes</EmptyState>;
    if (!git.discovered) return <LoadingState label="Reading the changes…" />;
    if (git.repos.length === 0)
      return agentFiles.length > 0 ? (
        <AgentChangeList files={agentFiles} />
      ) : (
        <EmptyState icon="branch">No changes yet</EmptyState>
      );
    return git.repos.map((repo) =>
      linked && repo.path === "" ? (
        <LinkedRepo
          key={`${linked.fullName} ${conversationId}`}
          {...{ repo, asTree, linked, conversationId }}
        />
      ) : (
        <LocalRepo key={repo.path} repo={repo} asTree={asTree} />
      ),
    );
  }

  const changed = git.repos.length > 0 ? changedPaths(git) : new Set(agentFiles.map(({ path }) => path));
  return (
    <DrawerFrame
      label="Source control"
      icon="branch"
      summary={<LineCounts {...sumLines(agentFiles.filter(({ path }) => isChangedPath(path, changed)))} />}
      actions={
        <IconButton
          icon={asTree ? "view-list" : "view-tree"}
          label={asTree ? "View as list" : "View as tree"}
          tooltip={asTree ? "View as List" : "View as Tree"}
          onClick={toggleView}
        />
      }
    >
      <div className="ws-scroll source-control">{body()}</div>
      <footer className="source-control-footer ws-detail">{counted(changed.size, "file")} changed</footer>
    </DrawerFrame>
  );
}

export const SourceControlDrawer = whileShown(({ drawer }) => drawer === "sourceControl", Drawer);
