import { act, fireEvent, render, screen } from "@testing-library/react";
import { expect, test, vi } from "vitest";
import { installFakeBridge } from "@/testing";
import { UploadTarget } from "./UploadTarget";

const INSIDE = { x: 20, y: 20 };

function showTarget(busy = false) {
  const bridge = installFakeBridge();
  const read = vi.fn(
    async () => new Response("Pruning notes", { headers: { "Content-Type": "text/plain" } }),
  );
  vi.stubGlobal("fetch", read);
  const taken: File[] = [];
  const view = render(<UploadTarget label="Upload file" busy={busy} onFile={(file) => taken.push(file)} />);
  const target = screen.getByRole("button", { name: busy ? "Uploading…" : "Upload file" });
  vi.spyOn(target, "getBoundingClientRect").mockReturnValue(new DOMRect(10, 10, 100, 40));
  const drop = (position: { x: number; y: number }) =>
    act(async () => bridge.emit("shell://drag-drop", { paths: ["/home/ada/notes.txt"], position }));
  return { view, target, read, taken, drop };
}

test("a file dropped from the desktop is read by its path and handed over once", async () => {
  const { target, read, taken, drop } = showTarget();
  await drop(INSIDE);
  fireEvent.drop(target, { dataTransfer: { files: [new File(["again"], "notes.txt")] } });
  await vi.waitFor(() => expect(taken).toHaveLength(1));
  expect(read).toHaveBeenCalledWith("asset://localhost/%2Fhome%2Fada%2Fnotes.txt");
  expect([taken[0]?.name, taken[0]?.type, await taken[0]?.text()]).toEqual([
    "notes.txt",
    "text/plain",
    "Pruning notes",
  ]);
});

test("a drop beside the target, or while an upload runs, takes nothing", async () => {
  for (const [busy, position] of [
    [false, { x: 111, y: 20 }],
    [true, INSIDE],
  ] as const) {
    const { view, read, taken, drop } = showTarget(busy);
    await drop(position);
    expect([read.mock.calls.length, taken.length]).toEqual([0, 0]);
    view.unmount();
  }
});
