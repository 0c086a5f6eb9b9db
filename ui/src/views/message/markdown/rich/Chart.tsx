import type { ChartSpec } from "@/lib/base/rich-blocks/chart";
import { AxisChart } from "./AxisChart";
import { line, placeholder } from "./pieces";
import { PieChart } from "./PieChart";
import "./Chart.css";

export function Chart({ spec }: { spec: ChartSpec | undefined }) {
  if (!spec) return placeholder;
  return (
    <figure className="rich-panel chart">
      {line("title", spec.title)}
      {spec.kind === "pie" || spec.kind === "donut" ? <PieChart spec={spec} /> : <AxisChart spec={spec} />}
    </figure>
  );
}
