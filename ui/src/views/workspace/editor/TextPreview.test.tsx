import { act, fireEvent, render, screen } from "@testing-library/react";
import { expect, it, vi } from "vitest";
import { installFakeBridge } from "@/testing";
import { serveFiles } from "@/testing/fake-files";
import { TextPreview } from "./TextPreview";

// The real editor needs a layout engine; this one shows the text and reports focus as it does.
vi.mock("./CodeEditor", () => ({
  default: ({ value, onFocus }: { value: string; onFocus(): void }) => (
    <textarea aria-label="Editor" value={value} onFocus={onFocus} readOnly />
  ),
}));

it("reads the file again when its editor takes the focus, as another program may have changed it", async () => {
  const files = serveFiles(installFakeBridge(), { "notes.txt": "one\n" });
  render(<TextPreview root="/project" path="notes.txt" />);
  const editor = await screen.findByLabelText("Editor");
  expect(editor).toHaveValue("one\n");
  files["notes.txt"] = "two\n";
  act(() => fireEvent.focus(editor));
  await vi.waitFor(() => expect(editor).toHaveValue("two\n"));
  screen.getByText("Saved");
});

it("follows a change on disk at once while the editor has no focus, and stops watching when closed", async () => {
  const bridge = installFakeBridge();
  const files = serveFiles(bridge, { "notes.txt": "one\n" });
  const { unmount } = render(<TextPreview root="/project" path="notes.txt" />);
  const editor = await screen.findByLabelText("Editor");
  expect(bridge.callsOf("workspace_watch_files").at(-1)).toEqual({ paths: ["notes.txt"] });

  files["notes.txt"] = "two\n";
  act(() => bridge.emit("workspace://file-changed", { path: "notes.txt" }));
  await vi.waitFor(() => expect(editor).toHaveValue("two\n"));
  screen.getByText("Saved");

  unmount();
  expect(bridge.callsOf("workspace_watch_files").at(-1)).toEqual({ paths: [] });
});
