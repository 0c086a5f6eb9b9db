import { render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { beforeEach, expect, it, vi } from "vitest";
import type { ReasoningEffort } from "@/lib/platform/ipc";
import { type ModelChoice, settingsStore } from "@/lib/settings";
import { installFakeBridge, installScriptedService } from "@/testing";
import { ModelPicker } from "./ModelPicker";

const MODELS = [
  { id: "first", version: "First", provider: "openai", providerName: "OpenAI" },
  {
    id: "big",
    version: "Big",
    provider: "openai",
    providerName: "OpenAI",
    contextWindow: 1_000_000,
    contextWindowConfigured: true,
    reasoningLevels: ["minimal"],
  },
  { id: "house", version: "House", provider: "anthropic", providerName: "Claude" },
];

beforeEach(() => {
  installFakeBridge();
  installScriptedService().answer("GET /agent/v1/models", { models: MODELS });
  settingsStore.updateApp({ defaultModelId: "house" });
  vi.stubGlobal("innerWidth", 1280);
});

function show(value: ModelChoice, effortValue: ReasoningEffort = "high") {
  const onChange = vi.fn();
  const onEffort = vi.fn();
  render(
    <ModelPicker
      value={value}
      audience="coding"
      effort={{ value: effortValue, levels: ["low", "medium", "high"], onChange: onEffort }}
      onChange={onChange}
    />,
  );
  return { onChange, onEffort };
}

const open = async (label: RegExp) => userEvent.click(await screen.findByRole("button", { name: label }));

it("puts the default model in the place of one that is gone, before the first of the list", async () => {
  const { onChange } = show({ provider: "OpenAI", modelId: "retired", label: "Retired" });
  await waitFor(() =>
    expect(onChange).toHaveBeenCalledWith({ provider: "Claude", modelId: "house", label: "House" }),
  );
});

it("opens a provider's models when its row gets the focus, and unfolds the effort under Advanced", async () => {
  const { onEffort } = show({ provider: "OpenAI", modelId: "first", label: "First" });
  await open(/^Model: First/);
  const menu = screen.getByRole("dialog", { name: "Models" });
  await waitFor(() => expect(within(menu).getByRole("button", { name: /OpenAI/ })).toBeInTheDocument());
  within(menu)
    .getByRole("button", { name: /OpenAI/ })
    .focus();
  const provider = await screen.findByRole("dialog", { name: "OpenAI" });
  expect(within(provider).getByRole("button", { name: /Big/ })).toHaveTextContent("1.0M");

  within(menu)
    .getByRole("button", { name: /Advanced/ })
    .focus();
  const advanced = await screen.findByRole("dialog", { name: "Advanced" });
  expect(within(advanced).queryByRole("button", { name: /^Low/ })).toBeNull();
  await userEvent.click(within(advanced).getByRole("button", { name: /^Effort/ }));
  await userEvent.click(within(advanced).getByRole("button", { name: /^Low/ }));
  expect(onEffort).toHaveBeenCalledWith("low");
});

it("opens side panels under their row when neither side has room", async () => {
  // The test page lays nothing out: the menu sits at the left edge, with nothing to either side.
  vi.stubGlobal("innerWidth", 300);
  show({ provider: "OpenAI", modelId: "first", label: "First" });
  await open(/^Model: First/);
  await userEvent.click(await screen.findByRole("button", { name: /Claude/ }));
  const menu = screen.getByRole("dialog", { name: "Models" });
  expect(within(within(menu).getByRole("group", { name: "Claude" })).getByText("House")).toBeVisible();
});

it("offers no effort for a model whose listed levels are none that the engine takes", async () => {
  show({ provider: "OpenAI", modelId: "big", label: "Big" });
  const trigger = await screen.findByRole("button", { name: /^Model: Big/ });
  await waitFor(() => expect(trigger).not.toHaveTextContent("High"));
  await userEvent.click(trigger);
  await userEvent.type(screen.getByRole("textbox", { name: "Search models" }), "big");
  await userEvent.click(screen.getByRole("button", { name: /^Effort/ }));
  expect(await screen.findByText("Reasoning effort isn't available for this model.")).toBeVisible();
});
