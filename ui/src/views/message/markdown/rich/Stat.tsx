import { asList, asNumber, type JsonRecord } from "@/lib/base/json";
import { textOf } from "@/lib/base/rich-blocks/chart";
import { line } from "./pieces";

const [WIDTH, HEIGHT] = [120, 32];

function sparkPoints(values: number[]): string {
  const low = Math.min(...values);
  const range = Math.max(...values) - low || 1;
  return values
    .map(
      (value, index) =>
        `${(index * WIDTH) / (values.length - 1)},${HEIGHT - 2 - ((value - low) / range) * (HEIGHT - 4)}`,
    )
    .join(" ");
}

export function Stat({ fields }: { fields: JsonRecord }) {
  const delta = textOf(fields.delta).trim();
  const falling = /^[-−]/.test(delta);
  const spark = asList(fields.spark).flatMap((value) => asNumber(value) ?? []);
  return (
    <div>
      {line("note", fields.label)}
      {line("value", fields.value, fields.tone)}
      {line(
        "text",
        delta && `${falling ? "▼" : "▲"} ${delta.replace(/^[-−+]/, "")}`,
        fields.deltaTone ?? (falling ? "bad" : "good"),
      )}
      {spark.length > 1 && (
        <svg width={WIDTH} height={HEIGHT} data-tone={falling ? "danger" : "success"} aria-hidden>
          <polyline points={sparkPoints(spark)} fill="none" stroke="var(--tone)" strokeWidth={1.5} />
        </svg>
      )}
      {line("note", fields.note)}
    </div>
  );
}
