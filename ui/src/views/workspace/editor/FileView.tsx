import { navigation, useNavigation } from "@/lib/platform/navigation";
import { useProject } from "@/lib/platform/project/store";
import { parentOf, previewKind } from "@/lib/workspace/file-names";
import { fileName } from "@/lib/base/wording";
import { FileIcon } from "../FileIcon";
import { PreviewHeader } from "../PreviewHeader";
import { TabStrip } from "../TabStrip";
import { whileShown } from "../while-shown";
import { FolderListing } from "./FolderListing";
import { ImagePreview } from "./ImagePreview";
import { MediaPreview } from "./MediaPreview";
import { TextPreview } from "./TextPreview";
import "./editor.css";

function tabOf(path: string, _index: number, all: string[]) {
  const label = fileName(path);
  const hasNamesake = all.some((other) => other !== path && fileName(other) === label);
  return {
    id: path,
    label,
    title: path,
    icon: <FileIcon path={path} />,
    trailing: hasNamesake && <span className="ws-detail">{fileName(parentOf(path))}</span>,
  };
}

function Preview({ root, path }: { root: string; path: string }) {
  const kind = previewKind(path);
  if (kind === "image") return <ImagePreview path={path} />;
  if (kind === "audio" || kind === "video") return <MediaPreview path={path} kind={kind} />;
  return <TextPreview root={root} path={path} />;
}

function View() {
  const root = useProject((state) => state.project?.path ?? "");
  const path = useNavigation((state) => state.filesTarget ?? "");
  const openTabs = useNavigation((state) => state.openTabs);
  const tabs = (
    <TabStrip
      label="Open files"
      tabs={openTabs.map(tabOf)}
      activeId={path}
      onSelect={(tab) => navigation.openFile(tab)}
      onClose={navigation.closeTab}
    />
  );
  return (
    <section className="ws-panel" data-content aria-label="File">
      <PreviewHeader title={openTabs.length > 0 ? tabs : "Files"} closeLabel="Close editor" />
      {openTabs.includes(path) ? (
        <Preview key={path} root={root} path={path} />
      ) : (
        <FolderListing key={path} path={path} />
      )}
    </section>
  );
}

export const FileView = whileShown(({ screen }) => screen === "files", View);
