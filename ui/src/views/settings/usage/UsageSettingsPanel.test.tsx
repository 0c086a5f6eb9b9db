import { act, fireEvent, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { expect, test } from "vitest";
import { settingsStore } from "@/lib/settings";
import { click, settingsOn } from "@/testing/settings-page";

const CHART = "GET /usage/me/chart";
const HISTORY = "GET /usage/me/history";

const day = (date: string, tokens: number) => ({
  date,
  dailyTotal: tokens,
  cumulativeTotal: tokens,
  dailyByModel: { sonnet: tokens },
  cumulativeByModel: { sonnet: tokens },
});

const chart = (groupBy: string, tokens: number) => ({
  groupBy,
  models: [{ key: "sonnet", label: "Sonnet" }],
  days: [day("2026-12-01", tokens), day("2026-12-02", tokens)],
  todayDate: "2026-12-02",
});

const EVENT = {
  id: "e1",
  feature: "chat",
  model: "sonnet-4",
  modelTitle: "Sonnet 4",
  parts: [
    { feature: "chat", costUsdMicros: 12_000 },
    { feature: "webSearch", costUsdMicros: 3_000 },
  ],
  surface: "agent_desktop",
  inputTokens: 1_000,
  outputTokens: 200,
  cacheReadTokens: 1_200,
  savedTokens: 0,
  costUsdMicros: 15_000,
  createdAt: "2026-12-02T15:04:00Z",
};

function usagePage(total = 1) {
  const page = settingsOn("usage");
  page.service
    .on(CHART, ({ query }) => chart(query.get("groupBy") ?? "", 0))
    .on(HISTORY, ({ query }) => ({
      items: [{ ...EVENT, id: `e${query.get("page")}` }],
      page: Number(query.get("page")),
      total,
      totalPages: Math.ceil(total / Number(query.get("limit"))),
    }));
  return page;
}

test("the chart is asked for by the chosen grouping, and a period without tokens says so", async () => {
  const { service, show } = usagePage();
  show();
  await screen.findByText("No usage in this billing period yet.");
  service.on(CHART, ({ query }) => chart(query.get("groupBy") ?? "", 5_000));
  await click("Usage type", "radio");
  await expect
    .poll(() => service.requestsTo(CHART).map(({ query }) => query.get("groupBy")))
    .toEqual(["model", "feature"]);
  await expect.poll(() => screen.queryByText("No usage in this billing period yet.")).toBeNull();
});

test("ten days are labelled at their first, middle and last, and a hovered day tells its tokens", async () => {
  const { service, show } = usagePage();
  const days = Array.from({ length: 10 }, (_, at) =>
    day(`2026-12-${String(at + 1).padStart(2, "0")}`, 5_000),
  );
  service.answer(CHART, { ...chart("model", 0), days, todayDate: "2026-12-10" });
  show();
  const drawing = await screen.findByRole("img", { name: "Cumulative tokens" });
  const labels = [...drawing.querySelectorAll("text")].map(({ textContent }) => textContent);
  expect(labels.filter((text) => text?.startsWith("Dec"))).toEqual(["Dec 1", "Dec 5", "Dec 10"]);

  await userEvent.hover(drawing.querySelectorAll("rect")[1] as Element);
  const tip = screen.getByRole("tooltip");
  expect(tip).toHaveTextContent("Dec 2, 2026");
  expect(tip).toHaveTextContent("Sonnet5.0K (100.0%)");
});

test("a billed request reads its parts, its place, its cost in dollars and a cache read held to its input", async () => {
  usagePage().show();
  const row = (await screen.findByText("Sonnet 4")).closest("tr") as HTMLElement;
  expect(within(row).getByText("+ Web search")).toHaveAttribute("title", "$0.0030");
  within(row).getByText("Desktop coding agent");
  within(row).getByText("$0.0150");
  within(row).getByText("Dec 2, 2026, 3:04 PM UTC");
  within(row).getByText("100% Token Optimized");

  await userEvent.hover(within(row).getByRole("button", { name: "1,200" }));
  const breakdown = await screen.findByRole("dialog", { name: "Tokens" });
  const lines = [...breakdown.querySelectorAll(".st-line")].map((line) => line.textContent);
  expect(lines).toEqual([
    "Cache Read1,000",
    "Cache Write0",
    "Zuvo Compressed0",
    "Input0",
    "Output200",
    "Total1,200",
  ]);
});

test("under direct routing nothing is claimed as optimized", async () => {
  settingsStore.updateApp({ directRouting: true });
  usagePage().show();
  const row = (await screen.findByText("Sonnet 4")).closest("tr") as HTMLElement;
  expect(within(row).queryByText(/Token Optimized/)).toBeNull();
  await userEvent.hover(within(row).getByRole("button", { name: "1,200" }));
  const breakdown = await screen.findByRole("dialog", { name: "Tokens" });
  expect(within(breakdown).queryByText("Zuvo Compressed")).toBeNull();
  settingsStore.updateApp({ directRouting: false });
});

test("the history pages forward, and a new page size starts again at the first page", async () => {
  const { service, show } = usagePage(42);
  show();
  await screen.findByText("1–15 of 42");
  await click("Next page");
  await screen.findByText("16–30 of 42");
  await click("Rows per page", "combobox");
  await click("25", "option");
  await screen.findByText("1–25 of 42");
  expect(
    service.requestsTo(HISTORY).map(({ query }) => `${query.get("page")}/${query.get("limit")}`),
  ).toEqual(["1/15", "2/15", "1/25"]);
});

test("a page that failed to load keeps the rows before it and can be asked for again", async () => {
  const { service, show } = usagePage(42);
  show();
  await screen.findByText("1–15 of 42");
  service.answer(HISTORY, { error: "Service unavailable" }, 503);
  await click("Next page");
  await expect.poll(() => service.requestsTo(HISTORY)).toHaveLength(2);
  await screen.findByText("1–15 of 42");
  service.on(HISTORY, ({ query }) => ({
    items: [{ ...EVENT, id: `e${query.get("page")}` }],
    page: Number(query.get("page")),
    total: 42,
    totalPages: 3,
  }));
  await click("Next page");
  await screen.findByText("16–30 of 42");
});

test("a page that comes back without rows counts none of them", async () => {
  const { service, show } = usagePage(20);
  show();
  await screen.findByText("1–15 of 20");
  service.answer(HISTORY, { items: [], page: 2, total: 20, totalPages: 2 });
  await click("Next page");
  await screen.findByText("0–0 of 20");
});

test("one token breakdown is open at a time, and a scroll closes it", async () => {
  const { service, show } = usagePage();
  service.answer(HISTORY, {
    items: [EVENT, { ...EVENT, id: "e2", modelTitle: "Haiku", outputTokens: 300 }],
    page: 1,
    total: 2,
    totalPages: 1,
  });
  show();
  const first = await screen.findByRole("button", { name: "1,200" });
  const second = screen.getByRole("button", { name: "1,300" });
  await userEvent.click(first);
  await screen.findByRole("dialog", { name: "Tokens" });
  second.focus();
  await expect.poll(() => screen.getAllByRole("dialog", { name: "Tokens" })).toHaveLength(1);
  expect(screen.getByRole("dialog", { name: "Tokens" })).toHaveTextContent("Output300");

  act(() => void window.dispatchEvent(new Event("scroll")));
  await expect.poll(() => screen.queryByRole("dialog", { name: "Tokens" })).toBeNull();
});

test("a breakdown open when the page changes stays closed on coming back to its page", async () => {
  usagePage(42).show();
  await userEvent.hover(await screen.findByRole("button", { name: "1,200" }));
  await screen.findByRole("dialog", { name: "Tokens" });
  // The pointer stays on the cell while the keys turn the page, so the cell never sees it leave.
  fireEvent.click(screen.getByRole("button", { name: "Next page" }));
  await screen.findByText("16–30 of 42");
  fireEvent.click(screen.getByRole("button", { name: "Previous page" }));
  await screen.findByText("1–15 of 42");
  expect(screen.queryByRole("dialog", { name: "Tokens" })).toBeNull();
});
