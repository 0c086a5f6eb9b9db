import { act, render, renderHook, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { expect, it, onTestFinished, vi } from "vitest";
import { contextReport } from "@/lib/code/run/context-report";
import { loadModelCatalogue } from "@/lib/models/inference";
import type { RunRequest } from "@/lib/platform/ipc";
import type { RunChoices } from "@/lib/code/run/choices";
import { type ComposerMode, sessionStore } from "@/lib/session";
import { settingsStore } from "@/lib/settings";
import { installFakeBridge, installScriptedService } from "@/testing";
import { useContextMeter } from "@/views/code/composer/use-context-meter";
import { SideBlock } from "@/views/code/cards/SideBlock";
import { ContextBanner } from "./ContextBanner";
import { ContextRing } from "./ContextRing";

const choices: RunChoices = {
  mode: "Auto",
  model: { provider: "OpenAI", modelId: "m", label: "Model" },
  effort: "medium",
  fast: false,
};

const guessed = contextReport(
  { used: 32_000, window: 0, windowEstimated: true, authoritative: false, autocompactAt: 0, categories: [] },
  128_000,
);

it.each([
  [false, ["Window size unknown — assuming 128k", "All figures are estimates"]],
  [true, []],
])("opens a report card, terse %s, that the dash collapses", async (terse, notes) => {
  render(<ContextRing report={guessed} terse={terse} />);
  await userEvent.click(screen.getByRole("button", { name: "Context usage" }));
  const card = screen.getByRole("region", { name: "Context usage" });
  expect(card).toHaveTextContent("~32k / ~128k");
  const shown = ["Window size unknown — assuming 128k", "All figures are estimates"].filter((note) =>
    within(card).queryByText(note),
  );
  expect(shown).toEqual(notes);
  const collapse = within(card).getByRole("button", { name: "Collapse context usage" });
  expect(collapse).toHaveTextContent(/^—$/);
  await userEvent.click(collapse);
  expect(screen.queryByRole("region", { name: "Context usage" })).toBeNull();
});

it("keeps a disabled ring shut", async () => {
  render(<ContextRing report={guessed} disabled />);
  const ring = screen.getByRole("button", { name: "Context usage" });
  expect(ring).toBeDisabled();
  await userEvent.click(ring);
  expect(screen.queryByRole("region", { name: "Context usage" })).toBeNull();
});

it("marks a compaction line with a closed and an open triangle", async () => {
  const block = {
    kind: "compact",
    id: "compact-1",
    before: 150_000,
    after: 20_000,
    freed: 130_000,
    method: "snip",
    summary: "Earlier work.",
    carriedSummary: true,
    applied: true,
  } as const;
  render(<SideBlock block={block} />);
  const line = screen.getByRole("button", { name: /Context compacted/ });
  expect(line).toHaveTextContent("150k → 20k");
  expect(line).toHaveTextContent("older messages trimmed (earlier summary kept)▸");
  await userEvent.click(line);
  expect(line).toHaveTextContent(/▾$/);
  expect(screen.getByRole("region", { name: "Compaction summary" })).toHaveTextContent(
    "Older messages were trimmed; the earlier summary still applies.Earlier work.Freed about 130k tokens.",
  );
});

it("shows a preview measured before at once, and measures a new one only after a pause", async () => {
  const bridge = installFakeBridge();
  installScriptedService().answer("GET /agent/v1/models", { models: [{ id: "m", version: "Model" }] });
  bridge.answer("engine_capabilities", {});
  bridge.on("context_preview", ({ request }) => ({
    used: (request as RunRequest).permissions?.approvalLevel === "manual" ? 60_000 : 20_000,
    window: 100_000,
  }));
  settingsStore.updateModel({ activeModelId: "m", activeModelLabel: "Model", activeProvider: "OpenAI" });
  await loadModelCatalogue();
  vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
  onTestFinished(() => void vi.useRealTimers());

  const meter = renderHook(({ mode }) => useContextMeter("c", "/project", { ...choices, mode }, false), {
    initialProps: { mode: "Auto" as ComposerMode },
  });
  const choose = (mode: ComposerMode) => {
    sessionStore.updateComposer("c", { mode });
    meter.rerender({ mode });
  };
  const shownPercent = async () => {
    await act(() => vi.advanceTimersByTimeAsync(0));
    return meter.result.current.report.usedPercent;
  };
  await act(() => vi.advanceTimersByTimeAsync(250));
  expect(await shownPercent()).toBe(20);
  choose("Manual");
  expect(await shownPercent()).toBe(20);
  await act(() => vi.advanceTimersByTimeAsync(250));
  expect(await shownPercent()).toBe(60);
  choose("Auto");
  expect(await shownPercent()).toBe(20);
  expect(bridge.callsOf("context_preview")).toHaveLength(2);
});

/** A measured report of a 100,000-token window with this much used. */
const filled = (used: number) =>
  contextReport({
    used,
    window: 100_000,
    windowEstimated: false,
    authoritative: true,
    autocompactAt: 0,
    categories: [],
  });
const idle = { compacting: false, start: () => {} };

it("warns of a full context until dismissed, with a cross, at that level", async () => {
  const model = { modelId: "m", label: "Model" };
  const banner = (used: number) => (
    <ContextBanner conversationId="full" report={filled(used)} model={model} running={false} compact={idle} />
  );
  const view = render(banner(85_000));
  expect(screen.getByRole("status")).toHaveTextContent("Context 85% full — consider compacting");
  const dismiss = screen.getByRole("button", { name: "Dismiss context warning" });
  expect(dismiss).toHaveTextContent(/^×$/);
  await userEvent.click(dismiss);
  expect(screen.queryByRole("status")).toBeNull();
  view.rerender(banner(96_000));
  expect(screen.getByRole("alert")).toHaveTextContent(
    "Context 96% full — compact now or the next reply may fail",
  );
});

it.each([false, true])(
  "shows a dismissed warning again once the model changes, running %s",
  async (running) => {
    const banner = (modelId: string) => (
      <ContextBanner
        conversationId={`switch-${running}`}
        report={filled(85_000)}
        model={{ modelId, label: modelId }}
        running={running}
        compact={idle}
      />
    );
    const view = render(banner("first"));
    await userEvent.click(screen.getByRole("button", { name: "Dismiss context warning" }));
    expect(screen.queryByRole("status")).toBeNull();
    view.rerender(banner("second"));
    expect(screen.getByRole("status")).toHaveTextContent("85%");
    view.rerender(banner("first"));
    expect(screen.getByRole("status")).toHaveTextContent("Context 85% full — consider compacting");
  },
);
