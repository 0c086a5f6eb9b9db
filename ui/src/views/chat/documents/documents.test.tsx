import { render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { beforeEach, expect, test, vi } from "vitest";
import { buildInWorker } from "@/lib/chat/documents/builders/build-in-worker";
import { resolvePicture } from "@/lib/chat/documents/figures/pictures";
import { installFakeBridge } from "@/testing";
import { CanvasCard } from "./CanvasCard";
import { DocumentCard } from "./DocumentCard";

vi.mock("@/lib/chat/documents/builders/build-in-worker", () => ({
  buildInWorker: vi.fn(async () => ({ base64: "JVBERi0=", pages: 1 })),
}));
vi.mock("@/lib/base/pdf", () => ({ openPdf: () => new Promise(() => {}) }));
vi.mock("@/lib/chat/documents/figures/pictures", () => ({
  resolvePicture: vi.fn(async () => ({ png: new Uint8Array(4), width: 4, height: 1, naturalWidth: 4 })),
  pictureRefusal: () =>
    "Picture search needs the hosted Zuvo service, and this application is running without it.",
}));

beforeEach(() => void vi.mocked(buildInWorker).mockClear());

test("the expanded document names its Close and each tile's Download in words", async () => {
  installFakeBridge();
  render(<CanvasCard markdown={"# Tides\n\nThe sea rises twice a day."} format="pdf" streaming={false} />);
  await userEvent.click(await screen.findByRole("button", { name: "Expand document" }));
  const dialog = await screen.findByRole("dialog");
  expect(within(dialog).getByRole("button", { name: "Close" })).toHaveTextContent(/^Close$/);
  const downloads = within(dialog).getAllByRole("button", { name: /^Download / });
  expect(downloads.map((button) => button.textContent)).toEqual(["Download", "Download", "Download"]);
});

test("the canvas shows every picture of the document, also beyond those that a built file takes", async () => {
  installFakeBridge();
  vi.spyOn(URL, "createObjectURL").mockReturnValue("blob:picture");
  vi.spyOn(URL, "revokeObjectURL").mockReturnValue();
  const alts = ["Dawn", "Noon", "Dusk", "Night", "Tide"];
  const pictures = alts.map((alt) => `![${alt}](https://pictures.test/${alt}.png)`).join("\n\n");
  render(<CanvasCard markdown={`# Tides\n\n${pictures}`} format="pdf" streaming={false} />);
  await waitFor(() =>
    expect(screen.getAllByRole("img").map((image) => image.getAttribute("alt"))).toEqual(alts),
  );
});

test("a picture that nothing here can look up leaves the service's words in its place", async () => {
  installFakeBridge();
  vi.mocked(resolvePicture).mockResolvedValueOnce(null);
  const picture = '```image\n{"search":"Sundarbans mangrove forest","caption":"Figure 1. Mangroves"}\n```';
  render(<CanvasCard markdown={`# Tides\n\n${picture}`} format="pdf" streaming={false} />);
  expect(await screen.findByText(/^Picture search needs the hosted Zuvo service/)).toBeInTheDocument();
  expect(screen.queryByRole("img")).not.toBeInTheDocument();
});

test("a PDF reply whose pictures nothing here can look up says so once it is built", async () => {
  installFakeBridge();
  vi.mocked(resolvePicture).mockResolvedValueOnce(null);
  const picture = '```image\n{"search":"Sundarbans mangrove forest"}\n```';
  const card = (streaming: boolean) => (
    <DocumentCard markdown={`# Tides\n\n${picture}`} format="pdf" streaming={streaming} />
  );
  const { rerender } = render(card(true));
  rerender(card(false));
  expect(await screen.findByText(/^Picture search needs the hosted Zuvo service/)).toBeInTheDocument();
});

test("a PDF reply is built once when it has been written, and Open shows that file under the document's title", async () => {
  installFakeBridge();
  // jsdom keeps the bytes of a Blob where the object addresses of the test runner cannot read them.
  vi.spyOn(URL, "createObjectURL").mockReturnValue("blob:preview");
  vi.spyOn(URL, "revokeObjectURL").mockReturnValue();
  const markdown = "# Rapport annuel: 2024 — Résumé\n\nLes marées montent deux fois par jour.";
  const card = (streaming: boolean) => (
    <DocumentCard markdown={markdown} format="pdf" streaming={streaming} />
  );
  const { rerender } = render(card(true));
  expect(screen.getByRole("button", { name: "Open" })).toBeDisabled();
  rerender(card(false));
  await waitFor(() => expect(screen.getByRole("button", { name: "Open" })).toBeEnabled());
  expect(buildInWorker).toHaveBeenCalledTimes(1);

  await userEvent.click(screen.getByRole("button", { name: "Open" }));
  const preview = await screen.findByRole("dialog", { name: "Rapport annuel: 2024 — Résumé" });
  expect(within(preview).getByRole("heading")).toHaveTextContent("rapport-annuel-2024-résumé.pdf");
  expect(buildInWorker).toHaveBeenCalledTimes(1);
});

test("a tile whose build failed shows the file once a later build succeeds", async () => {
  installFakeBridge();
  vi.mocked(buildInWorker).mockRejectedValueOnce(new Error("The file builder stopped unexpectedly."));
  render(<CanvasCard markdown={"# Tides\n\nThe sea rises twice a day."} format="pdf" streaming={false} />);
  await userEvent.click(await screen.findByRole("button", { name: "Expand document" }));
  const download = await screen.findByRole("button", { name: "Download tides.pdf" });
  // From the keyboard, so that no pointer passes over the tile and builds the file first.
  download.focus();
  await userEvent.keyboard("{Enter}");
  expect(await screen.findByRole("alert")).toHaveTextContent("Couldn't create this file. Try again.");

  await userEvent.hover(download);
  await waitFor(() => expect(buildInWorker).toHaveBeenCalledTimes(2));
  await waitFor(() => expect(screen.queryByRole("alert")).not.toBeInTheDocument());
  expect(screen.getByText("PDF document · 1 page · 5 B")).toBeInTheDocument();
});
