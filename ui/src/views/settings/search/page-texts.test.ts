import { describe, expect, it } from "vitest";
import { searchSettings } from "@/lib/settings/search/search";
import { textsOfSource } from "@/lib/settings/search/texts";
import { NAV_ITEMS } from "../pages";
import { PAGE_TEXTS } from "./page-texts";

const pagesFound = (query: string) => searchSettings(NAV_ITEMS, PAGE_TEXTS, query).map(({ page }) => page.id);

describe("the settings search", () => {
  it.each([
    ["Empathetic", "personalization"],
    ["Violet", "profile-general"],
    ["View all memories", "personalization"],
    ["Frankfurt", "privacy"],
    ["30 Days (Recommended)", "privacy"],
    ["Force logout", "account"],
    ["This device", "account"],
    ["Last login", "account"],
    ["log out", "account"],
  ])("finds %s, a text that the page chooses in code, on its page", (query, page) => {
    expect(pagesFound(query)).toContain(page);
  });

  it("reads the texts of a ternary, a table and a built text, but no key, class or address", () => {
    const source = `
      const CHOICES = { week: "7 Days", year: "1 Year" };
      await send("PATCH", \`\${base}/members\`, { kind: "web" });
      <Row label={current ? "This device" : name} summary={\`\${platform} · Last login \${when}\`} />
      <span className="st-muted">{open ? "Hide" : "View all memories"}</span>`;
    expect(textsOfSource(source)).toEqual([
      "7 Days",
      "1 Year",
      "This device",
      "Last login",
      "Hide",
      "View all memories",
    ]);
  });
});
