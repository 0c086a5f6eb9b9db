import { useEffect } from "react";
import { useProject } from "@/lib/platform/project/store";
import { useDiskRevision } from "@/lib/workspace/agent-changes";
import { fileTree, useFileTree } from "@/lib/workspace/file-tree";
import { useViewState } from "@/lib/workspace/view-state";
import { EmptyState, IconButton, Notice } from "@/views/ui";
import { DrawerFrame } from "../DrawerFrame";
import { FilterField } from "../FilterField";
import { whileShown } from "../while-shown";
import { FileTree } from "./FileTree";
import { FilterResults } from "./FilterResults";
import "./files.css";

function ProjectFiles() {
  const [query, setQuery] = useViewState("filesDrawer.query", "");
  const problem = useFileTree((tree) => tree.problem);
  const revision = useDiskRevision();

  useEffect(() => void fileTree.refresh(), [revision]);

  return (
    <>
      <FilterField label="Filter files" value={query} onChange={setQuery} />
      {problem && <Notice tone="danger">{problem}</Notice>}
      {query.trim() ? (
        <FilterResults query={query.trim()} revision={revision} />
      ) : (
        <>
          <div className="file-tree-header ws-heading">
            Files
            <IconButton
              icon="refresh"
              size="sm"
              label="Refresh files"
              tooltip="Refresh"
              onClick={fileTree.refresh}
            />
          </div>
          <FileTree />
        </>
      )}
    </>
  );
}

function Drawer() {
  const project = useProject((state) => state.project);
  return (
    <DrawerFrame label="Files" icon="folder" title={project?.name || "Project"}>
      {project ? (
        <ProjectFiles />
      ) : (
        <EmptyState icon="folder">Open a project to browse its files.</EmptyState>
      )}
    </DrawerFrame>
  );
}

export const FilesDrawer = whileShown(({ drawer }) => drawer === "files", Drawer);
