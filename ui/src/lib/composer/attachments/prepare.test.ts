import { expect, it } from "vitest";
import type { Attachment } from "./kinds";
import { pictureEstimate, prepareRunAttachments } from "./prepare";

const file = (name: string, contentType: string, dataBase64: string): Attachment => ({
  id: name,
  name,
  contentType,
  dataBase64,
  status: "ready",
});

it("gives a cloud run a sound with its data, and a local one none: Ollama takes no sound", async () => {
  // Without Web Audio to decode it, the sound travels as it was recorded.
  const recording = file("recording-1.webm", "audio/webm", "GkXf");
  expect(await prepareRunAttachments([recording], { local: false, directRouting: false })).toEqual([
    { id: "recording-1.webm", name: "recording-1.webm", contentType: "audio/webm", dataBase64: "GkXf" },
  ]);
  expect(await prepareRunAttachments([recording], { local: true, directRouting: false })).toEqual([]);
});

it.each([
  [512, 512, "low", 85],
  [513, 512, "high", 351],
  [607, 455, "high", 369],
  [1024, 1024, "high", 1399],
  [64, 64, "low", 85],
])("a %ix%i picture is seen at %s detail for %i tokens", (width, height, detail, tokenEstimate) => {
  expect(pictureEstimate(width, height)).toEqual({ detail, tokenEstimate });
});
