import { render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { expect, it, vi } from "vitest";
import type { Recording } from "@/lib/composer/attachments/recorder";
import { Composer } from "./Composer";

// The recorder hands over its last chunk a moment after it is told to stop.
const finish = vi.fn(
  () =>
    new Promise<File>((resolve) =>
      setTimeout(() => resolve(new File(["sound"], "recording-1.webm", { type: "audio/webm" })), 50),
    ),
);
vi.mock("@/lib/composer/attachments/recorder", () => ({
  startRecording: (): Promise<Recording> =>
    Promise.resolve({ startedAt: Date.now(), levels: () => [0.5], finish, cancel: () => {} }),
}));

it("attaches a recording once, however quickly its button is pressed again", async () => {
  const user = userEvent.setup();
  render(<Composer onSubmit={vi.fn()} voiceInput attachments={{ pictures: false, audio: true }} />);
  await user.click(screen.getByRole("button", { name: "Voice input" }));
  const use = screen.getByRole("button", { name: "Use this recording" });
  await waitFor(() => expect(use).toBeEnabled());
  await user.dblClick(use);
  await waitFor(() => expect(screen.getByRole("button", { name: "Voice input" })).toBeVisible());
  await waitFor(() => expect(screen.getAllByRole("button", { name: "Remove attachment" })).toHaveLength(1));
  expect(finish).toHaveBeenCalledTimes(1);
});
