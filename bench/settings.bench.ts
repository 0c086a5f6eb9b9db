// What a keystroke or a new sort order costs in the settings, before any drawing, against one frame.
import { CATALOG_SORT_OPTIONS, sortModels } from "../ui/src/lib/models/local-models/browsing.ts";
import { searchSettings } from "../ui/src/lib/settings/search/search.ts";

const FRAME_MS = 1000 / 60;
const ROUNDS = 21;

function report(name: string, work: () => unknown): void {
  const times = Array.from({ length: ROUNDS }, () => {
    const start = performance.now();
    work();
    return performance.now() - start;
  });
  const median = times.sort((a, b) => a - b)[(ROUNDS - 1) / 2]!;
  console.log(`${name.padEnd(32)} ${(median / FRAME_MS).toFixed(2)} x one frame`);
}

const scattered = (at: number) => (at * 7919) % 5003;
const models = Array.from({ length: 5000 }, (_, at) => ({
  slug: `model-${at}`,
  name: `Model ${scattered(at).toString(36)}`,
  description: "",
  capabilities: [],
  sizes: [],
  pulls: `${scattered(at)}K`,
  zuvoPulls: scattered(at),
  tagCount: at % 40,
}));
for (const { value, label } of CATALOG_SORT_OPTIONS)
  report(`5,000 models by ${label}`, () => sortModels(models, value));

const pages = Array.from({ length: 16 }, (_, at) => ({ id: `${at}`, label: "Page", section: "Account" }));
const pageTexts = Array.from({ length: 200 }, (_, at) => `Setting ${at} has a threshold and a long summary`);
const texts = Object.fromEntries(pages.map(({ id }) => [id, pageTexts]));
report("search of 3,200 texts", () => searchSettings(pages, texts, "threshold"));
