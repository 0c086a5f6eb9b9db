import { expect, it } from "vitest";
import type { Attachment } from "./kinds";
import { prepareRunAttachments } from "./prepare";

const file = (name: string, contentType: string, dataBase64: string): Attachment => ({
  id: name,
  name,
  contentType,
  dataBase64,
  status: "ready",
});

it.each([true, false])(
  "gives the run a sound with its data, the local backend's as it is (%s)",
  async (local) => {
    // Without Web Audio to decode it, the sound travels as it was recorded.
    const recording = file("recording-1.webm", "audio/webm", "GkXf");
    expect(await prepareRunAttachments([recording], { local, directRouting: false })).toEqual([
      { id: "recording-1.webm", name: "recording-1.webm", contentType: "audio/webm", dataBase64: "GkXf" },
    ]);
  },
);
