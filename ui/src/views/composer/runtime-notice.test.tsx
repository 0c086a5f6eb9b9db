import { render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { beforeEach, expect, test, vi } from "vitest";
import type { OllamaHealth } from "@/lib/models/inference/ollama/health";
import { validateActiveModel } from "@/lib/models/availability";
import { settingsStore } from "@/lib/settings";
import { deferred, installFakeBridge, installScriptedService } from "@/testing";
import { ModelAvailabilityNotice } from "./ModelAvailabilityNotice";

const probes = vi.hoisted(() => ({ next: [] as Promise<OllamaHealth>[] }));
vi.mock("@/lib/models/inference/ollama/health", async (original) => ({
  ...(await original<object>()),
  probeOllama: () => probes.next.shift() ?? Promise.resolve({ status: "not-installed" }),
}));

beforeEach(async () => {
  installFakeBridge();
  installScriptedService();
  await settingsStore.hydrate();
  settingsStore.setInferenceBackend("ollama");
});

test("a runtime problem stays in view, saying it checks, while it is checked again", async () => {
  await validateActiveModel();
  render(<ModelAvailabilityNotice />);
  await screen.findByText("Ollama isn't installed");
  const answer = deferred<OllamaHealth>();
  probes.next.push(answer.promise);
  await userEvent.click(screen.getByRole("button", { name: "Check again" }));
  expect(screen.getByText("Ollama isn't installed")).toBeInTheDocument();
  expect(screen.getByRole("button", { name: "Checking…" })).toBeDisabled();

  answer.resolve({ status: "not-running", installKnown: true });
  await screen.findByText("Ollama isn't running");
});
