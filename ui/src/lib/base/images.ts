// Fetching, converting and naming the pictures of messages.
import { dataUrlToBlob } from "./base64";

export interface MessageImage {
  url?: string;
  dataUrl?: string;
  caption?: string;
  mimeType?: string;
  /** "found" marks a picture from a web search. */
  kind?: string;
  sourceHost?: string;
  sourceUrl?: string;
}

export const imageAddress = (image: MessageImage) => image.dataUrl || image.url || "";

export async function fetchImage(image: MessageImage, onProgress?: (ratio: number) => void): Promise<Blob> {
  const address = imageAddress(image);
  if (address.startsWith("data:")) return dataUrlToBlob(address);
  const response = await fetch(address);
  if (!response.ok || !response.body) throw new Error(`Failed to load image (${response.status})`);
  const total = Number(response.headers.get("content-length"));
  const reader = response.body.getReader();
  const chunks: BlobPart[] = [];
  let received = 0;
  for (let chunk = await reader.read(); !chunk.done; chunk = await reader.read()) {
    chunks.push(chunk.value);
    received += chunk.value.length;
    if (total > 0) onProgress?.(Math.min(1, received / total));
  }
  return new Blob(chunks, { type: response.headers.get("content-type") ?? image.mimeType });
}

export async function loadImage(source: Blob): Promise<HTMLImageElement> {
  const image = Object.assign(new Image(), { src: URL.createObjectURL(source) });
  await image.decode().finally(() => URL.revokeObjectURL(image.src));
  return image;
}

/** Draws a picture so that its longer side is at most `maxSide`. It is never enlarged. */
export function drawScaled(
  source: CanvasImageSource,
  width: number,
  height: number,
  maxSide = Infinity,
  background?: string,
): HTMLCanvasElement {
  const scale = Math.min(1, maxSide / Math.max(width, height));
  const canvas = document.createElement("canvas");
  canvas.width = Math.max(1, Math.round(width * scale));
  canvas.height = Math.max(1, Math.round(height * scale));
  const context = canvas.getContext("2d");
  if (!context) throw new Error("Pictures cannot be drawn here.");
  context.fillStyle = background ?? "transparent";
  context.fillRect(0, 0, canvas.width, canvas.height);
  context.imageSmoothingQuality = "high";
  context.drawImage(source, 0, 0, canvas.width, canvas.height);
  return canvas;
}

async function asPng(blob: Blob): Promise<Blob> {
  if (blob.type === "image/png") return blob;
  const image = await loadImage(blob);
  const png = await new Promise<Blob | null>((resolve) =>
    drawScaled(image, image.width, image.height).toBlob(resolve),
  );
  if (!png) throw new Error("Could not copy the image");
  return png;
}

/** Call it inside the click: WebKit allows the write only then, so the picture is handed over as a promise. */
export async function copyImage(image: MessageImage): Promise<void> {
  if (typeof ClipboardItem === "undefined") throw new Error("Copy is not available on this device");
  await navigator.clipboard.write([new ClipboardItem({ "image/png": fetchImage(image).then(asPng) })]);
}

export function imageFileName(caption: string | undefined, type: string): string {
  const name = [...(caption ?? "").replace(/[^\p{L}\p{M}\p{N}_ -]/gu, "").replaceAll(" ", "-")]
    .slice(0, 48)
    .join("");
  return `${name || "generated-image"}.${/jpe?g/.test(type) ? "jpg" : type.includes("webp") ? "webp" : "png"}`;
}
