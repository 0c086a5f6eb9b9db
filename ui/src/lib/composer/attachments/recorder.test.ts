import { afterEach, expect, it, vi } from "vitest";
import { startRecording } from "./recorder";

/** A microphone and a recorder that hands over one chunk of sound, as a window without Web Audio has them. */
class FakeRecorder {
  static isTypeSupported = (type: string) => type === "audio/ogg";
  mimeType = "audio/ogg";
  ondataavailable?: (event: { data: Blob }) => void;
  onstop?: () => void;
  start() {}
  stop() {
    this.ondataavailable?.({ data: new Blob(["sound"]) });
    this.onstop?.();
  }
}

afterEach(() => vi.unstubAllGlobals());

it("records with MediaRecorder alone when the window has no Web Audio, its meter flat", async () => {
  const track = { stop: vi.fn() };
  vi.stubGlobal("navigator", {
    mediaDevices: { getUserMedia: () => Promise.resolve({ getTracks: () => [track] }) },
  });
  vi.stubGlobal("MediaRecorder", FakeRecorder);
  vi.stubGlobal("AudioContext", undefined);
  const recording = await startRecording();
  expect(recording.levels()).toEqual(Array(56).fill(0));
  const file = await recording.finish();
  expect([file?.name.endsWith(".ogg"), file?.type, file?.size]).toEqual([true, "audio/ogg", 5]);
  expect(track.stop).toHaveBeenCalled();
});

it("refuses only when neither MediaRecorder nor Web Audio is there", async () => {
  vi.stubGlobal("navigator", { mediaDevices: { getUserMedia: () => Promise.reject(new Error("unused")) } });
  vi.stubGlobal("MediaRecorder", undefined);
  vi.stubGlobal("AudioContext", undefined);
  await expect(startRecording()).rejects.toThrow(
    "Voice input is not available here (neither MediaRecorder nor Web Audio is available).",
  );
});
