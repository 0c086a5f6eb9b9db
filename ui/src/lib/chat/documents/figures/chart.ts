import type { ChartSpec, FigureImage } from "../model";
import { drawAxisChart } from "./axis-chart";
import { CHART_HEIGHT, CHART_WIDTH, element, label, WHITE } from "./chart-parts";
import { drawPie } from "./pie-chart";
import { svgToPng } from "./raster";

export function chartSvg(spec: ChartSpec): string {
  const size = { width: `${CHART_WIDTH}`, height: `${CHART_HEIGHT}` };
  const shapes = [
    element("rect", { ...size, fill: WHITE }),
    spec.title ? label(spec.title, 360, 28, 16, { "font-weight": "700" }) : "",
    ...(spec.type === "pie" ? drawPie(spec) : drawAxisChart(spec)),
  ];
  const viewBox = `0 0 ${CHART_WIDTH} ${CHART_HEIGHT}`;
  return element("svg", { xmlns: "http://www.w3.org/2000/svg", viewBox, ...size }, shapes.join(""));
}

export function chartPng(spec: ChartSpec): Promise<FigureImage> {
  return svgToPng(chartSvg(spec), CHART_WIDTH);
}
