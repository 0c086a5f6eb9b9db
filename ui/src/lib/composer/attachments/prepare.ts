// Makes attachments small enough to send.
import { base64ToBytes, dataUrlToBlob } from "@/lib/base/base64";
import { drawScaled, loadImage } from "@/lib/base/images";
import type { RunAttachment } from "@/lib/platform/ipc";
import { downsampleAudio } from "./audio";
import { capText } from "./document-text";
import { type Attachment, base64Of, dataUrlOf, isTextFile, kindOf } from "./kinds";

const PICTURE_QUALITY = 0.67;
const PICTURE_SIDE = 607;
const LARGE_PICTURE_SIDE = 512;
const LARGE_PICTURE_PIXELS = 6_000_000;
const MAX_DIRECT_BYTES = 3_670_016;
const AUDIO_RATIO = 0.78;
const HIGH_DETAIL_PIXELS = 262_144;
const LOW_DETAIL_TOKENS = 85;
const PIXELS_PER_TOKEN = 750;

export const PICTURE_TOOL = "Zuvo Vision Token Budgeter";
export const AUDIO_TOOL = "Zuvo Audio Downsampler";

export interface PictureEstimate {
  detail: "high" | "low";
  tokenEstimate: number;
}

/** A compressed picture with what it will cost the model; no estimate when it could not be read. */
export interface PreparedPicture extends Partial<PictureEstimate> {
  dataUrl: string;
}

export interface PrepareOptions {
  local: boolean;
  /** The request goes straight to the provider, which takes common pictures at full size. */
  directRouting: boolean;
}

/** How much of the model's context a picture of this size takes. */
export function pictureEstimate(width: number, height: number): PictureEstimate {
  return width * height > HIGH_DETAIL_PIXELS
    ? { detail: "high", tokenEstimate: Math.ceil((width * height) / PIXELS_PER_TOKEN) }
    : { detail: "low", tokenEstimate: LOW_DETAIL_TOKENS };
}

/** A small JPEG of the picture; the picture itself when it cannot be read. */
export async function preparePicture(dataUrl: string): Promise<PreparedPicture> {
  try {
    const image = await loadImage(dataUrlToBlob(dataUrl));
    const side = image.width * image.height > LARGE_PICTURE_PIXELS ? LARGE_PICTURE_SIDE : PICTURE_SIDE;
    const canvas = drawScaled(image, image.width, image.height, side, "white");
    return {
      dataUrl: canvas.toDataURL("image/jpeg", PICTURE_QUALITY),
      ...pictureEstimate(canvas.width, canvas.height),
    };
  } catch {
    return { dataUrl };
  }
}

export const compressPicture = async (dataUrl: string) => (await preparePicture(dataUrl)).dataUrl;

/** A small WAV of the sound; the sound itself when it cannot be read. */
export async function compressAudio(dataUrl: string): Promise<string> {
  return downsampleAudio(base64ToBytes(base64Of(dataUrl)).buffer, AUDIO_RATIO).then(
    (sound) => sound.dataUrl,
    () => dataUrl,
  );
}

/** The text of a document, extracted earlier or decoded now. */
export function attachmentText(file: Attachment): string | undefined {
  if (file.extractedText || !isTextFile(file)) return file.extractedText;
  return capText(new TextDecoder().decode(base64ToBytes(file.dataBase64)));
}

function fromDataUrl(id: string, name: string, dataUrl: string): RunAttachment {
  return {
    id,
    name,
    contentType: dataUrl.slice("data:".length, dataUrl.indexOf(";")),
    dataBase64: base64Of(dataUrl),
  };
}

/** Whether the provider gets the picture as it is rather than a smaller copy. */
export function keepsPictureAsItIs(
  { contentType, dataBase64 }: Attachment,
  options: PrepareOptions,
): boolean {
  const common = /^image\/(png|jpeg|webp|gif)$/.test(contentType);
  return options.directRouting && !options.local && common && (dataBase64.length * 3) / 4 <= MAX_DIRECT_BYTES;
}

async function prepare(file: Attachment, options: PrepareOptions): Promise<RunAttachment[]> {
  const { id, name, contentType, video } = file;
  if (video) {
    const extractedText = `This is a video. The ${video.frames.length} attached pictures are its frames, in order. Its sound is not included.`;
    const frames = await Promise.all(video.frames.map(compressPicture));
    return [
      { id, name, contentType: "text/plain", dataBase64: "", extractedText },
      ...frames.map((frame, index) => fromDataUrl(`${id}-${index}`, `${name} frame ${index + 1}`, frame)),
    ];
  }
  if (kindOf(file) === "image") {
    const picture = keepsPictureAsItIs(file, options)
      ? dataUrlOf(file)
      : await compressPicture(dataUrlOf(file));
    return [fromDataUrl(id, name, picture)];
  }
  // Ollama's chat carries pictures but no sound; the sender tells the user so.
  if (kindOf(file) === "audio")
    return options.local ? [] : [fromDataUrl(id, name, await compressAudio(dataUrlOf(file)))];
  const extractedText = attachmentText(file);
  return extractedText ? [{ id, name, contentType, dataBase64: "", extractedText }] : [];
}

/** A run takes pictures and sound with their data and other files as text. A file with neither is left out. */
export async function prepareRunAttachments(
  files: readonly Attachment[],
  options: PrepareOptions,
): Promise<RunAttachment[]> {
  return (await Promise.all(files.map((file) => prepare(file, options)))).flat();
}
