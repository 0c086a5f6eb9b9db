// Loaded with the first search. Reading the pages' own sources means that no list of texts can go stale.
import { textsOfSource } from "@/lib/settings/search/texts";
import { NAV_ITEMS } from "../pages";

const SOURCES = import.meta.glob<string>(
  ["../*/**/*.tsx", "../../ui/ask-confirm.tsx", "!../**/*.test.tsx", "!../**/*Dialog.tsx"],
  {
    query: "?raw",
    import: "default",
    eager: true,
  },
);

export const PAGE_TEXTS = Object.fromEntries(
  NAV_ITEMS.map(({ id, sources }) => {
    const own = Object.entries(SOURCES).filter(([path]) =>
      sources.some((start) => path.startsWith(`../${start}`)),
    );
    return [id, [...new Set(own.flatMap(([, source]) => textsOfSource(source)))]];
  }),
);
