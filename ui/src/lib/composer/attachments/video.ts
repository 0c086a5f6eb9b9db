import { drawScaled } from "@/lib/base/images";
import { downsampleAudio } from "./audio";
import type { Attachment } from "./kinds";

const STEP_TIMEOUT_MS = 15_000;
const MAX_SIDE = 1280;
const FRAME_QUALITY = 0.82;
const FRAME_POSITIONS = [1 / 8, 3 / 8, 5 / 8, 7 / 8];

function reached(video: HTMLVideoElement, event: "loadeddata" | "seeked"): Promise<void> {
  return new Promise((resolve, reject) => {
    const fail = () => reject(new Error("The video could not be decoded."));
    const timer = setTimeout(fail, STEP_TIMEOUT_MS);
    video.onerror = fail;
    video.addEventListener(event, () => resolve(clearTimeout(timer)), { once: true });
  });
}

/** A few frames of a video, and its sound when that can be decoded. */
export async function readVideo(file: File): Promise<NonNullable<Attachment["video"]>> {
  const video = Object.assign(document.createElement("video"), {
    muted: true,
    preload: "auto",
    src: URL.createObjectURL(file),
  });
  try {
    await reached(video, "loadeddata");
    if (!video.videoWidth) throw new Error("The video has no picture.");
    const snapshot = () =>
      drawScaled(video, video.videoWidth, video.videoHeight, MAX_SIDE).toDataURL("image/jpeg", FRAME_QUALITY);
    const durationSeconds = Number.isFinite(video.duration) ? video.duration : 0;
    const frames = durationSeconds > 0 ? [] : [snapshot()];
    for (const position of durationSeconds > 0 ? FRAME_POSITIONS : []) {
      video.currentTime = durationSeconds * position;
      await reached(video, "seeked");
      frames.push(snapshot());
    }
    const audio = await downsampleAudio(await file.arrayBuffer(), 0).catch(() => undefined);
    return { frames, durationSeconds, audio };
  } finally {
    URL.revokeObjectURL(video.src);
  }
}
