import { type CSSProperties, useEffect, useState } from "react";
import { copyImage, fetchImage, imageFileName, type MessageImage } from "@/lib/base/images";
import { isDesktop } from "@/lib/platform/ipc";
import { saveBlob } from "@/lib/platform/save-file";
import { failureText } from "@/lib/platform/errors";
import { addToast } from "@/lib/base/toasts";
import { fileName } from "@/lib/base/wording";
import { IconButton, Spinner } from "@/views/ui";

const RESULT_MS = 1700;

interface Work {
  action: "copy" | "save";
  state: "busy" | "done" | "failed";
  message: string;
  /** How much of the picture has arrived, from 0 to 1, when that is known. */
  ratio?: number;
}

/** A ring that fills as the work goes on, or turns while nobody knows how far it is. */
const progressRing = (ratio: number | undefined) =>
  ratio === undefined ? (
    <Spinner size={12} />
  ) : (
    <span className="image-progress" style={{ "--progress": ratio } as CSSProperties} aria-hidden />
  );

/** The copy and download buttons of a picture, with the news of their work. */
export function ImageActions({ image }: { image: MessageImage }) {
  const [work, setWork] = useState<Work>();
  useEffect(() => {
    if (!work || work.state === "busy") return;
    const timer = setTimeout(() => setWork(undefined), RESULT_MS);
    return () => clearTimeout(timer);
  }, [work]);

  async function attempt(
    action: Work["action"],
    steps: (say: (message: string, state?: Work["state"], ratio?: number) => void) => Promise<void>,
  ) {
    try {
      await steps((message, state = "busy", ratio) => setWork({ action, state, message, ratio }));
    } catch (error) {
      setWork({ action, state: "failed", message: `Couldn’t ${action}` });
      addToast({
        title: `Couldn’t ${action} the image`,
        description: failureText(error),
        type: "danger",
      });
    }
  }

  const copy = () =>
    attempt("copy", async (say) => {
      say("Copying…");
      await copyImage(image);
      say("Copied", "done");
      addToast({ title: "Image copied", type: "success" });
    });

  const download = () =>
    attempt("save", async (say) => {
      say("Downloading…");
      const blob = await fetchImage(image, (ratio) =>
        say(`Downloading ${Math.round(ratio * 100)}%`, "busy", ratio),
      );
      say(isDesktop() ? "Choose where to save" : "Saving…");
      const outcome = await saveBlob(blob, imageFileName(image.caption, blob.type));
      if (outcome.status === "cancelled") return setWork(undefined);
      say("Saved", "done");
      addToast({
        title: "Image saved",
        description: outcome.path ? fileName(outcome.path) : "The image was saved.",
        type: "success",
      });
    });

  const busy = work?.state === "busy";
  const copyLabel =
    work?.action !== "copy" || busy ? "Copy image" : work.state === "done" ? "Copied" : "Copy failed";
  return (
    <div className="image-actions" data-working={work !== undefined}>
      {work && (
        <span role="status">
          {busy && progressRing(work.ratio)}
          {work.message}
        </span>
      )}
      <IconButton icon="copy" label={copyLabel} disabled={busy} onClick={copy} />
      <IconButton
        icon="download"
        label={work?.action === "save" ? work.message : "Download image"}
        disabled={busy}
        onClick={download}
      />
    </div>
  );
}
