import { bytesToBase64 } from "@/lib/base/base64";
import { clamp } from "@/lib/base/numbers";
import type { SoundTrack } from "./kinds";

const HEADER_BYTES = 44;
const DECODING_RATE = 44_100;

/** One channel of 16-bit PCM. */
export function encodeWav(samples: Float32Array, rate: number): Uint8Array<ArrayBuffer> {
  const bytes = new Uint8Array(HEADER_BYTES + samples.length * 2);
  const view = new DataView(bytes.buffer);
  const tags = { 0: "RIFF", 8: "WAVEfmt ", 36: "data" };
  const longs = { 4: bytes.length - 8, 16: 16, 24: rate, 28: rate * 2, 40: samples.length * 2 };
  const shorts = { 20: 1, 22: 1, 32: 2, 34: 16 };
  for (const [at, tag] of Object.entries(tags)) bytes.set(new TextEncoder().encode(tag), Number(at));
  for (const [at, value] of Object.entries(longs)) view.setUint32(Number(at), value, true);
  for (const [at, value] of Object.entries(shorts)) view.setUint16(Number(at), value, true);
  samples.forEach((sample, index) =>
    view.setInt16(HEADER_BYTES + index * 2, clamp(sample, -1, 1) * 0x7fff, true),
  );
  return bytes;
}

/** Mixes the channels, and averages the samples that fall into each new one. */
function resample(channels: readonly Float32Array[], fromRate: number, toRate: number): Float32Array {
  const step = fromRate / toRate;
  return Float32Array.from({ length: Math.floor((channels[0]?.length ?? 0) / step) }, (_, index) => {
    const from = Math.floor(index * step);
    const to = Math.max(from + 1, Math.floor((index + 1) * step));
    let sum = 0;
    for (const channel of channels) for (let at = from; at < to; at++) sum += channel[at] ?? 0;
    return sum / ((to - from) * channels.length);
  });
}

/** A higher `ratio`, from 0 to 1, gives a smaller file. */
export async function downsampleAudio(encoded: ArrayBuffer, ratio: number): Promise<SoundTrack> {
  const audio = await new OfflineAudioContext(1, 1, DECODING_RATE).decodeAudioData(encoded);
  const sampleRate = Math.max(8000, Math.round(12_000 * (1 - clamp(ratio, 0, 0.95) * 0.25)));
  const channels = Array.from({ length: audio.numberOfChannels }, (_, index) => audio.getChannelData(index));
  const wav = encodeWav(resample(channels, audio.sampleRate, sampleRate), sampleRate);
  return {
    dataUrl: `data:audio/wav;base64,${bytesToBase64(wav)}`,
    bytes: wav.length,
    durationSeconds: audio.duration,
    sampleRate,
  };
}
