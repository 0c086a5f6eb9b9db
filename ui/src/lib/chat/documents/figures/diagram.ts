import type { Mermaid } from "mermaid";
import type { FigureImage } from "../model";
import { CHART_FONT } from "./chart-parts";
import { svgSize, svgToPng } from "./raster";

let renderer: Promise<Mermaid> | undefined;
let diagramsDrawn = 0;

async function loadRenderer(): Promise<Mermaid> {
  const { default: mermaid } = await import("mermaid");
  // This renderer draws every label, flowcharts' too, as SVG text and has no HTML labels to turn
  // off, so the exported canvas is never tainted by foreign objects.
  mermaid.initialize({
    startOnLoad: false,
    securityLevel: "strict",
    theme: "neutral",
    fontFamily: CHART_FONT,
    suppressErrorRendering: true,
  });
  return mermaid;
}

/** WebKit resolves a CSS variable in a style but not in an attribute such as `fill`, which it draws black. */
function withVariablesInStyles(svg: string): string {
  const drawing = new DOMParser().parseFromString(svg, "image/svg+xml");
  for (const element of drawing.querySelectorAll("*")) {
    const moved = [...element.attributes].filter(
      ({ name, value }) => name !== "style" && value.includes("var("),
    );
    const declarations = moved.map(({ name, value }) => `${name}:${value};`).join("");
    if (declarations) element.setAttribute("style", declarations + (element.getAttribute("style") ?? ""));
  }
  return new XMLSerializer().serializeToString(drawing);
}

export async function diagramPng(source: string): Promise<FigureImage | null> {
  try {
    const mermaid = await (renderer ??= loadRenderer());
    const { svg } = await mermaid.render(`zuvo-diagram-${++diagramsDrawn}`, source.trim());
    return await svgToPng(withVariablesInStyles(svg), Math.min(900, Math.max(120, svgSize(svg).width)));
  } catch (error) {
    console.warn("A diagram could not be drawn:", error);
    return null;
  }
}
