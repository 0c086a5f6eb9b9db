import { expect, test } from "vitest";
import { prepareChatAttachments, reattachImages } from "./attachments";

test("a drawn picture goes back to the model named after its caption, in any script", async () => {
  const dataUrl = "data:image/png;base64,iVBORw0KGgo=";
  const names = (await reattachImages([{ dataUrl, caption: "Ciudad de México, 1968" }, { dataUrl }])).map(
    ({ name }) => name,
  );
  expect(names).toEqual(["Ciudad-de-México--1968-1.png", "generated-image-2.png"]);
});

test("prepared pictures and sounds are named after the step that made them", async () => {
  // Without a canvas or Web Audio here, both travel as they were, and the picture has no estimate.
  const ready = { status: "ready" as const };
  const prepared = await prepareChatAttachments(
    [
      { id: "p", name: "shot.png", contentType: "image/png", dataBase64: "iVBORw0KGgo=", ...ready },
      { id: "s", name: "note.webm", contentType: "audio/webm", dataBase64: "GkXf", ...ready },
    ],
    { local: false, directRouting: false },
  );
  expect(prepared.map(({ name, tool, detail }) => ({ name, tool, detail }))).toEqual([
    { name: "shot.png", tool: "Zuvo Vision Token Budgeter", detail: undefined },
    { name: "note.webm", tool: "Zuvo Audio Downsampler", detail: undefined },
  ]);
});
