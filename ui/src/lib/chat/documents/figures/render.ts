import type { Block, Figures } from "../model";
import { chartPng } from "./chart";
import { diagramPng } from "./diagram";
import { resolvePicture } from "./pictures";

/** Later pictures are not looked up: a generated one costs the user. */
export const MOST_PICTURES = 4;

export async function renderFigures(blocks: Block[]): Promise<Figures> {
  const figures: Figures = new Map();
  const pictures = blocks
    .filter((block) => block.type === "image")
    .slice(0, MOST_PICTURES)
    .map(async (block) => figures.set(block, await resolvePicture(block.source)));
  for (const block of blocks) {
    if (block.type === "chart") figures.set(block, await chartPng(block.spec).catch(() => null));
    if (block.type === "diagram") figures.set(block, await diagramPng(block.source));
  }
  await Promise.all(pictures);
  return figures;
}
