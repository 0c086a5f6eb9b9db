import { type Attachment, dataUrlOf, kindOf } from "@/lib/composer/attachments/kinds";
import {
  AUDIO_TOOL,
  attachmentText,
  compressAudio,
  compressPicture,
  keepsPictureAsItIs,
  PICTURE_TOOL,
  type PrepareOptions,
  preparePicture,
} from "@/lib/composer/attachments/prepare";
import { bytesToBase64 } from "@/lib/base/base64";
import type { ChatAttachment as AttachmentChip } from "@/lib/platform/cloud";
import { fetchImage, type MessageImage } from "@/lib/base/images";
import type { ChatAttachment } from "@/lib/models/inference/request";

const MOST_REATTACHED_IMAGES = 2;

async function prepare(file: Attachment, options: PrepareOptions): Promise<ChatAttachment> {
  const { name, contentType: type, video } = file;
  if (video) {
    const frames = await Promise.all(video.frames.map(compressPicture));
    return { name, type, kind: "video", frames, soundTrack: video.audio?.dataUrl };
  }
  const dataUrl = file.dataBase64 ? dataUrlOf(file) : undefined;
  const kind = kindOf(file);
  if (dataUrl && kind === "image") {
    const { dataUrl: compressedDataUrl, ...estimate } = await preparePicture(dataUrl);
    if (keepsPictureAsItIs(file, options))
      return { name, type, kind, dataUrl, keptDataUrl: compressedDataUrl };
    return { name, type, kind, dataUrl, compressedDataUrl, ...estimate, tool: PICTURE_TOOL };
  }
  if (dataUrl && kind === "audio") {
    return { name, type, kind, dataUrl, compressedDataUrl: await compressAudio(dataUrl), tool: AUDIO_TOOL };
  }
  return { name, type, kind: "document", dataUrl, extractedText: attachmentText(file) };
}

export async function prepareChatAttachments(
  files: readonly Attachment[],
  options: PrepareOptions,
): Promise<ChatAttachment[]> {
  const prepared = await Promise.all(files.map((file) => prepare(file, options)));
  return prepared.filter((file) => file.dataUrl || file.extractedText || file.frames?.length);
}

export function chipOf({
  name,
  type,
  kind,
  keptDataUrl,
  compressedDataUrl,
  dataUrl,
}: ChatAttachment): AttachmentChip {
  return kind === "image"
    ? { name, type, dataUrl: keptDataUrl ?? compressedDataUrl ?? dataUrl }
    : { name, type };
}

/** The pictures of a stored message, for sending it again. */
export function storedPictures(chips: readonly AttachmentChip[] = []): ChatAttachment[] {
  return chips.flatMap(({ name, type, dataUrl }) =>
    dataUrl ? [{ name, type, kind: "image", dataUrl }] : [],
  );
}

async function dataUrlOfImage(image: MessageImage): Promise<string> {
  if (image.dataUrl) return image.dataUrl;
  const blob = await fetchImage(image);
  return `data:${blob.type || "image/png"};base64,${bytesToBase64(new Uint8Array(await blob.arrayBuffer()))}`;
}

/** Lets the model see what it drew last. An image that cannot be fetched is skipped. */
export async function reattachImages(images: readonly MessageImage[]): Promise<ChatAttachment[]> {
  const attempts = images
    .slice(0, MOST_REATTACHED_IMAGES)
    .map(async (image, index): Promise<ChatAttachment> => {
      const stem = image.caption?.replace(/[^\p{L}\p{N}_.-]/gu, "-").slice(0, 40) || "generated-image";
      const dataUrl = await dataUrlOfImage(image);
      return {
        name: `${stem}-${index + 1}.png`,
        type: image.mimeType ?? "image/png",
        kind: "image",
        dataUrl,
      };
    });
  return (await Promise.allSettled(attempts)).flatMap((result) =>
    result.status === "fulfilled" ? [result.value] : [],
  );
}

/** What is asked when the user sent files without a word. */
export function defaultPrompt(attachments: readonly ChatAttachment[]): string {
  const all = (kind: ChatAttachment["kind"]) => attachments.every((file) => file.kind === kind);
  if (all("audio")) return "Listen to this voice message and reply.";
  if (attachments.some(({ kind }) => kind === "audio")) {
    return "Listen to the voice message, look at the other files, and reply.";
  }
  return all("image") ? "Describe the attached image(s)." : "Look at the attached files and reply.";
}
