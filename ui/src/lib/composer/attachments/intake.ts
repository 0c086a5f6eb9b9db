// Takes in the files that the user picks, pastes or drops.
import { bytesToBase64 } from "@/lib/base/base64";
import {
  acceptsKind,
  type Attachment,
  type AttachmentPolicy,
  dataUrlOf,
  extensionOf,
  INSPECTION_OFF,
  isPictureKind,
  isTextFile,
  KIND_NAMES,
  kindOf,
  MAX_FILE_BYTES,
  MAX_VIDEO_BYTES,
} from "./kinds";

const named = (file: File) => ({ name: file.name, contentType: file.type });

export const isVideoFile = (file: File) => kindOf(named(file)) === "video";
const isDocument = (file: File) => kindOf(named(file)) === "pdf" || extensionOf(file.name) === "docx";

/** Sorts out what cannot be attached, and says why in `problem`. */
export function screenFiles(
  files: readonly File[],
  policy: AttachmentPolicy,
): { accepted: File[]; problem: string } {
  const accepted: File[] = [];
  const refused = new Set<string>();
  const unreadable: string[] = [];
  const tooLarge: string[] = [];
  let needsInspection = false;
  for (const file of files) {
    const kind = kindOf(named(file));
    if (isPictureKind(kind) && policy.inspectionOff) needsInspection = true;
    else if (!acceptsKind(policy, kind)) refused.add(kind ? KIND_NAMES[kind] : "that kind of file");
    else if (kind === "video" && file.size > MAX_VIDEO_BYTES)
      tooLarge.push(`${file.name} (video limit 50MB)`);
    else if (kind !== "video" && file.size > MAX_FILE_BYTES) tooLarge.push(file.name);
    else if (!kind || (kind === "doc" && !isTextFile(named(file)) && !isDocument(file)))
      unreadable.push(file.name);
    else accepted.push(file);
  }
  const problems = [
    needsInspection && INSPECTION_OFF,
    refused.size > 0 && `This model does not accept ${[...refused].join(" or ")}.`,
    unreadable.length > 0 && `Can't read ${unreadable.join(", ")} — PDF, Word, text and image files only.`,
    tooLarge.length > 0 && `${tooLarge.join(", ")} is over the 20MB limit.`,
  ];
  return { accepted, problem: problems.filter(Boolean).join(" ") };
}

export function pendingAttachment(file: File): Attachment {
  const contentType = file.type || "application/octet-stream";
  return { id: crypto.randomUUID(), name: file.name, contentType, dataBase64: "", status: "parsing" };
}

/** Rejects with the words to show. The readers are large, so each loads on first use. */
export async function readAttachment(file: File): Promise<Partial<Attachment>> {
  if (isVideoFile(file)) {
    const video = await (await import("./video")).readVideo(file).catch((cause: unknown) => {
      throw new Error(`Couldn't read ${file.name}. Try an MP4 (H.264) video.`, { cause });
    });
    return { video, previewUrl: video.frames[0] };
  }
  const bytes = new Uint8Array(await file.arrayBuffer());
  const dataBase64 = bytesToBase64(bytes);
  if (isDocument(file))
    return {
      dataBase64,
      extractedText: await (await import("./document-text")).extractText(named(file), bytes),
    };
  return {
    dataBase64,
    previewUrl:
      kindOf(named(file)) === "image" ? dataUrlOf({ contentType: file.type, dataBase64 }) : undefined,
  };
}
