import { render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { test, vi } from "vitest";
import { useLocalModels } from "@/lib/models/inference/ollama";
import { InstalledModels } from "./InstalledModels";

vi.mock("@/lib/models/local-models/downloads", async (original) => ({
  ...(await original<object>()),
  deleteLocalModel: () => Promise.reject(new TypeError("Load failed")),
}));

test("a delete that fails without a reason of its own names the model it could not delete", async () => {
  useLocalModels.setState({ models: [{ name: "llama3.2:1b", model: "llama3.2:1b", size: 1_300_000_000 }] });
  render(<InstalledModels />);
  await userEvent.click(screen.getByRole("button", { name: "Delete llama3.2:1b" }));
  await userEvent.click(await screen.findByRole("button", { name: "Delete" }));
  await screen.findByText("Couldn't delete llama3.2:1b.");
});
