import { fireEvent, screen } from "@testing-library/react";
import { expect, onTestFinished, test } from "vitest";
import { useModelAvailability } from "@/lib/models/availability";
import { settingsStore } from "@/lib/settings";
import { settingsOn } from "@/testing/settings-page";

test("the chip counts the models of the server at the new address, also while a replaced model is noted", async () => {
  const { bridge, show } = settingsOn("workspace");
  let models = [{ name: "llama3.2:1b" }, { name: "qwen2.5:7b" }];
  bridge.on("ollama_http", ({ request }) => {
    const found = (request as { path: string }).path === "/api/tags";
    return { status: found ? 200 : 404, body: found ? JSON.stringify({ models }) : "" };
  });
  settingsStore.setInferenceBackend("ollama");
  settingsStore.updateModel({ activeModelId: "gone:7b", activeModelLabel: "gone:7b" });
  onTestFinished(() => settingsStore.setInferenceBackend("agent"));
  show();
  expect(await screen.findByText("Connected · 2 models")).toBeInTheDocument();
  expect(useModelAvailability.getState().status).toBe("replaced");

  models = [...models, { name: "phi4:14b" }];
  fireEvent.change(screen.getByRole("textbox", { name: "Server address" }), {
    target: { value: "http://localhost:11434" },
  });
  expect(await screen.findByText("Connected · 3 models")).toBeInTheDocument();
});
