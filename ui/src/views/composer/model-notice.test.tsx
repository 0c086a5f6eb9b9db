import { act, render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { beforeEach, expect, test } from "vitest";
import { settingsStore } from "@/lib/settings";
import { keepModelValid } from "@/views/shell/services";
import { installFakeBridge, installScriptedService, type ScriptedService } from "@/testing";
import { ModelAvailabilityNotice } from "./ModelAvailabilityNotice";

const MODELS = [
  { id: "retired", version: "Retired", allowed: false },
  { id: "a", version: "Alpha" },
  { id: "b", version: "Beta" },
];

let service: ScriptedService;

beforeEach(async () => {
  installFakeBridge();
  service = installScriptedService().answer("GET /agent/v1/models", { models: MODELS });
  await settingsStore.hydrate();
  settingsStore.setActiveModel({ provider: "OpenAI", modelId: "retired", label: "Retired" });
});

const catalogueReads = () => service.requestsTo("GET /agent/v1/models").length;
const NOTICE = "Retired isn't available on Zuvo";

test("the replacement notice stays through later checks until it is dismissed", async () => {
  render(<ModelAvailabilityNotice />);
  const stop = keepModelValid();
  await screen.findByText(NOTICE);
  expect(screen.getByRole("status")).toHaveTextContent("Switched to Alpha.");
  expect(settingsStore.get().app.defaultModelId).toBe("a");

  // The account's default follows the new model, and the window is focused again: both check anew.
  await waitFor(() => expect(catalogueReads()).toBeGreaterThanOrEqual(2));
  act(() => void window.dispatchEvent(new Event("focus")));
  await waitFor(() => expect(catalogueReads()).toBeGreaterThanOrEqual(3));
  await act(() => new Promise((settled) => setTimeout(settled)));
  expect(screen.getByText(NOTICE)).toBeInTheDocument();

  await userEvent.click(screen.getByRole("button", { name: "Dismiss" }));
  expect(screen.queryByText(NOTICE)).not.toBeInTheDocument();

  // Another choice of the user's ends the notice too.
  settingsStore.setActiveModel({ provider: "OpenAI", modelId: "retired", label: "Retired" });
  act(() => void window.dispatchEvent(new Event("focus")));
  await screen.findByText(NOTICE);
  settingsStore.setActiveModel({ provider: "OpenAI", modelId: "b", label: "Beta" });
  await waitFor(() => expect(screen.queryByText(NOTICE)).not.toBeInTheDocument());
  stop();
});
