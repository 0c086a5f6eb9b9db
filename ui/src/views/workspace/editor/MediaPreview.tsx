import { useState } from "react";
import { ipcClient } from "@/lib/platform/ipc";
import { loadFailure } from "@/lib/workspace/file-errors";
import { fileName } from "@/lib/base/wording";
import { LoadingState } from "@/views/ui";
import { FileIcon } from "../FileIcon";
import { useLoaded } from "../../ui/use-loaded";
import { CannotPreview } from "./CannotPreview";
import { FileBar } from "./FileBar";

/** The player reads the file from its address a part at a time, and seeks there, so a long film is never held whole. */
export function MediaPreview({ path, kind }: { path: string; kind: "audio" | "video" }) {
  const { value: src, error } = useLoaded(() => ipcClient.workspace.mediaUrl(path));
  const [unplayable, setUnplayable] = useState(false);

  function body() {
    if (error || unplayable) return <CannotPreview path={path} reason={loadFailure(error)} />;
    if (!src) return <LoadingState />;
    const player = {
      src,
      controls: true,
      preload: "metadata",
      controlsList: "nodownload",
      onError: () => setUnplayable(true),
    };
    return (
      <div className="preview-stage">
        {kind === "video" ? (
          <video {...player} playsInline aria-label={fileName(path)} />
        ) : (
          <figure className="audio-card">
            <figcaption className="ws-title">
              <FileIcon path={path} />
              <span className="truncate">{fileName(path)}</span>
            </figcaption>
            <audio {...player} />
          </figure>
        )}
      </div>
    );
  }

  return (
    <>
      <FileBar path={path}>{kind === "video" ? "Video" : "Audio"}</FileBar>
      {body()}
    </>
  );
}
