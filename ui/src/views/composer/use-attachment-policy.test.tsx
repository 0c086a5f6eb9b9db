import { render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { expect, it, onTestFinished, vi } from "vitest";
import { loadModelCatalogue } from "@/lib/models/inference";
import { installFakeBridge, installScriptedService } from "@/testing";
import { Composer } from "./Composer";
import { useAttachmentPolicy } from "./use-attachment-policy";

function ComposerOfModel() {
  return <Composer onSubmit={() => {}} attachments={useAttachmentPolicy("m")} />;
}

const catalogue = (formats: string[]) => ({
  models: [{ id: "m", version: "Model", attachmentFormats: formats }],
});

it.each([
  { age: 10_000, shown: "This model does not accept documents." },
  { age: 31_000, shown: "notes.txt" },
])("checks a file against the kinds the catalogue listed $age ms ago: $shown", async ({ age, shown }) => {
  installFakeBridge();
  vi.useFakeTimers({ toFake: ["Date"] });
  onTestFinished(() => void vi.useRealTimers());
  const service = installScriptedService().answer("GET /agent/v1/models", catalogue(["image"]));
  await loadModelCatalogue();
  service.answer("GET /agent/v1/models", catalogue(["image", "doc"]));
  vi.setSystemTime(Date.now() + age);

  const { container } = render(<ComposerOfModel />);
  await userEvent
    .setup({ applyAccept: false })
    .upload(container.querySelector("input[type=file]")!, new File(["x"], "notes.txt"));
  await waitFor(() => expect(screen.getByText(shown)).toBeInTheDocument());
});
