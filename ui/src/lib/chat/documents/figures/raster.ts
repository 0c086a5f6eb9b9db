// Turns drawings and downloaded pictures into the bitmaps that files embed.
import type { FigureImage } from "../model";
import { CHART_HEIGHT, CHART_WIDTH } from "./chart-parts";

const ROOT_TAG = /<svg\b[^>]*>/i;
const MAX_PICTURE_WIDTH = 1280;

export const svgAddress = (svg: string) => `data:image/svg+xml;charset=utf-8,${encodeURIComponent(svg)}`;

export function svgSize(svg: string): { width: number; height: number } {
  const root = ROOT_TAG.exec(svg)?.[0] ?? "";
  const attribute = (name: string) => new RegExp(`\\s${name}="([^"]*)"`).exec(root)?.[1] ?? "";
  const [, , boxWidth, boxHeight] = attribute("viewBox")
    .trim()
    .split(/[\s,]+/)
    .map(Number);
  if (boxWidth && boxHeight) return { width: boxWidth, height: boxHeight };
  return {
    width: parseFloat(attribute("width")) || CHART_WIDTH,
    height: parseFloat(attribute("height")) || CHART_HEIGHT,
  };
}

/** The rest of the root's style stays: a diagram's colours are variables declared there. */
export function withSize(svg: string, width: number, height: number): string {
  return svg.replace(ROOT_TAG, (root) => {
    const kept = root
      .slice("<svg".length)
      .replace(/\s(?:width|height)="[^"]*"/g, "")
      .replace(/max-width:[^;"]*;?/, "");
    const namespace = /\sxmlns=/.test(root) ? "" : ' xmlns="http://www.w3.org/2000/svg"';
    return `<svg${namespace} width="${width}" height="${height}"${kept}`;
  });
}

function loadImage(address: string): Promise<HTMLImageElement> {
  return new Promise((resolve, reject) => {
    const image = new Image();
    image.onload = () => resolve(image);
    image.onerror = () => reject(new Error("The figure could not be drawn."));
    image.src = address;
  });
}

async function encodeOnWhite(image: HTMLImageElement, width: number, height: number, type: string) {
  const canvas = Object.assign(document.createElement("canvas"), { width, height });
  const context = canvas.getContext("2d");
  if (!context) throw new Error("No canvas is available to draw the figure.");
  context.fillStyle = "white";
  context.fillRect(0, 0, width, height);
  context.drawImage(image, 0, 0, width, height);
  const blob = await new Promise<Blob | null>((resolve) => canvas.toBlob(resolve, type, 0.85));
  if (!blob) throw new Error("The figure could not be saved as an image.");
  return new Uint8Array(await blob.arrayBuffer());
}

/** Draws at twice the display width, so that the figure stays sharp in print. */
export async function svgToPng(svg: string, displayWidth: number): Promise<FigureImage> {
  const size = svgSize(svg);
  const width = Math.round(displayWidth * 2);
  const height = Math.max(1, Math.round((width * size.height) / size.width));
  const image = await loadImage(svgAddress(withSize(svg, width, height)));
  const png = await encodeOnWhite(image, width, height, "image/png");
  return { png, width, height, naturalWidth: displayWidth };
}

export async function normalizePicture(picture: Blob): Promise<FigureImage> {
  const address = URL.createObjectURL(picture);
  try {
    const image = await loadImage(address);
    const width = Math.min(image.naturalWidth, MAX_PICTURE_WIDTH);
    const height = Math.max(1, Math.round((width * image.naturalHeight) / image.naturalWidth));
    const png = await encodeOnWhite(image, width, height, "image/jpeg");
    return { png, format: "jpeg", width, height, naturalWidth: Math.min(image.naturalWidth, 640) };
  } finally {
    URL.revokeObjectURL(address);
  }
}
