import { useState } from "react";
import { asList, asNumber, asRecord, type JsonRecord } from "@/lib/base/json";
import { clamp } from "@/lib/base/numbers";
import { textOf } from "@/lib/base/rich-blocks/chart";
import { evaluate } from "@/lib/base/rich-blocks/expression";
import { line } from "./pieces";

const MAX_FIELDS = 8;

const listed = (value: unknown) => asList(value).slice(0, MAX_FIELDS).map(asRecord);

function written(value: number, decimals: number | undefined, { prefix, unit }: JsonRecord): string {
  if (!Number.isFinite(value)) return "—";
  const digits = decimals === undefined ? undefined : clamp(Math.round(decimals), 0, 8);
  const number = value.toLocaleString("en-US", {
    minimumFractionDigits: digits,
    maximumFractionDigits: digits ?? 2,
  });
  return textOf(prefix) + number + textOf(unit).replace(/^\p{L}/u, " $&");
}

function sliderOf(input: JsonRecord) {
  const min = asNumber(input.min) ?? 0;
  const start = asNumber(input.value) ?? min;
  const max = asNumber(input.max) ?? Math.max(100, 2 * start);
  return { input, id: textOf(input.id), start, min, max, step: asNumber(input.step) ?? (max - min) / 100 };
}

export function Calculator({ fields }: { fields: JsonRecord }) {
  const [moved, setMoved] = useState<Record<string, number>>({});
  const sliders = listed(fields.inputs).map(sliderOf);
  const values = { ...Object.fromEntries(sliders.map(({ id, start }) => [id, start])), ...moved };
  return (
    <div className="rich-panel">
      {line("title", fields.title)}
      {sliders.map(({ input, id, start, ...range }, index) => (
        <label key={index}>
          <div className="rich-row" data-align="between">
            {line("muted", input.label ?? id)}
            {written(values[id] ?? start, range.step < 1 ? 2 : 0, input)}
          </div>
          <input
            type="range"
            {...range}
            value={values[id]}
            onChange={(event) => setMoved({ ...moved, [id]: event.target.valueAsNumber })}
          />
        </label>
      ))}
      {listed(fields.outputs).map((output, index) => (
        <div
          key={index}
          className={output.primary ? "rich-panel" : "rich-row"}
          data-align="between"
          data-tone={output.primary ? "success" : undefined}
        >
          {line("muted", output.label)}
          {line(
            output.primary ? "value" : "title",
            written(evaluate(textOf(output.expr), values), asNumber(output.decimals), output),
          )}
        </div>
      ))}
    </div>
  );
}
