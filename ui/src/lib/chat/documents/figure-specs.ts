// The JSON bodies of `chart` and `image` fences, and the fence bodies that count as figures.
import { parseInlines } from "./inline";
import { plainText, type ChartSeries, type ChartSpec, type FigureBlock, type PictureSource } from "./model";

type Fields = Record<string, unknown>;

const CHART_TYPES = ["bar", "line", "pie", "scatter"] as const;
const PICTURE_LINE = /^\s*!\[([^\]]*)\]\((https:\/\/[^\s)]+)(?:\s+"[^"]*")?\)\s*$/;

const isNumber = (value: unknown): value is number => Number.isFinite(value);
const listOf = (value: unknown): unknown[] => (Array.isArray(value) ? value : []);
const textOf = (value: unknown) => (typeof value === "string" ? value.trim() : "");
const fieldsOf = (value: unknown) => (value && typeof value === "object" ? (value as Fields) : {});

function parseFields(json: string): Fields {
  try {
    return fieldsOf(JSON.parse(json));
  } catch {
    return {};
  }
}

function readSeries(entry: unknown): ChartSeries[] {
  const fields = fieldsOf(entry);
  const values = listOf(fields.values).map((value) => (isNumber(value) ? value : null));
  const points = listOf(fields.points).flatMap((point): [number, number][] => {
    const [x, y] = listOf(point);
    return isNumber(x) && isNumber(y) ? [[x, y]] : [];
  });
  return values.some(isNumber) || points.length > 0 ? [{ name: textOf(fields.name), values, points }] : [];
}

function readChart(fields: Fields): FigureBlock | null {
  const type = CHART_TYPES.find((known) => known === fields.type);
  const series = listOf(fields.series).flatMap(readSeries);
  if (!type || series.length === 0) return null;
  const spec: ChartSpec = { type, x: listOf(fields.x).map(String), series };
  for (const label of ["title", "xLabel", "yLabel"] as const) {
    if (textOf(fields[label])) spec[label] = textOf(fields[label]);
  }
  return { type: "chart", spec };
}

function readPicture(fields: Fields): FigureBlock | null {
  const [url, search, prompt] = [textOf(fields.url), textOf(fields.search), textOf(fields.prompt)];
  const source: PictureSource = {
    ...(/^https:\/\/\S+$/i.test(url) && { url }),
    ...(search.length >= 3 && { search: search.slice(0, 200) }),
    ...(prompt.length >= 3 && { prompt: prompt.slice(0, 1000) }),
  };
  if (Object.keys(source).length === 0) return null;
  const caption = parseInlines(textOf(fields.caption));
  const alt = textOf(fields.alt) || plainText(caption);
  return { type: "image", source, alt, ...(caption.length > 0 && { caption }) };
}

/** The figure that a fenced block describes, or null when it is only code. */
export function readFigureFence(language: string, body: string): FigureBlock | null {
  switch (language.toLowerCase()) {
    case "chart":
      return readChart(parseFields(body));
    case "image":
      return readPicture(parseFields(body));
    case "mermaid":
      return body.trim() ? { type: "diagram", source: body } : null;
    default:
      return null;
  }
}

export function readPictureLine(line: string): FigureBlock | null {
  const [, alt = "", url] = PICTURE_LINE.exec(line) ?? [];
  return url ? { type: "image", source: { url }, alt } : null;
}
