import { useEffect, useState } from "react";
import { ipcClient } from "@/lib/platform/ipc";
import { loadFailure } from "@/lib/workspace/file-errors";
import { fileName } from "@/lib/base/wording";
import { LoadingState } from "@/views/ui";
import { FileIcon } from "../FileIcon";
import { useLoaded } from "../../ui/use-loaded";
import { CannotPreview } from "./CannotPreview";
import { FileBar } from "./FileBar";

/** The web view's media engine cannot read or seek in the application's own scheme, so it is given a copy. */
async function readMedia(path: string): Promise<Blob> {
  const response = await fetch(await ipcClient.workspace.mediaUrl(path));
  if (!response.ok) throw new Error(await response.text());
  return response.blob();
}

export function MediaPreview({ path, kind }: { path: string; kind: "audio" | "video" }) {
  const { value: media, error } = useLoaded(() => readMedia(path));
  const [src, setSrc] = useState<string>();
  const [unplayable, setUnplayable] = useState(false);

  useEffect(() => {
    if (!media) return;
    const url = URL.createObjectURL(media);
    setSrc(url);
    return () => URL.revokeObjectURL(url);
  }, [media]);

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
