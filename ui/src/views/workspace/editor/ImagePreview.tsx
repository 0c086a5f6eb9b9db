import { ipcClient } from "@/lib/platform/ipc";
import { useDiskRevision } from "@/lib/workspace/agent-changes";
import { loadFailure } from "@/lib/workspace/file-errors";
import { formatFileSize } from "@/lib/workspace/file-names";
import { LoadingState } from "@/views/ui";
import { useLoaded } from "../../ui/use-loaded";
import { CannotPreview } from "./CannotPreview";
import { FileBar } from "./FileBar";
import { ZoomableImage } from "./ZoomableImage";

export function ImagePreview({ path }: { path: string }) {
  const { value: image, error } = useLoaded(() => ipcClient.workspace.readImage(path), useDiskRevision());
  return (
    <>
      <FileBar path={path}>{image && <span>{formatFileSize(image.bytes)}</span>}</FileBar>
      {image ? (
        <ZoomableImage path={path} src={`data:${image.mime};base64,${image.base64Data}`} />
      ) : error ? (
        <CannotPreview path={path} reason={loadFailure(error)} />
      ) : (
        <LoadingState />
      )}
    </>
  );
}
