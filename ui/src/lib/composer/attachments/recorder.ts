// Records the microphone into an audio file.
import { encodeWav } from "./audio";

const TYPES = ["audio/webm;codecs=opus", "audio/webm", "audio/mp4", "audio/ogg"];
const CHUNK_MS = 120;
const RAW_BLOCK = 4096;
const LEVEL_BARS = 56;
/** Speech lies in the lower frequencies. */
const SHOWN_BINS = 0.72;

export interface Recording {
  startedAt: number;
  /** The loudness of each bar of the meter, from 0 to 1. */
  levels(): number[];
  /** Nothing when no sound was recorded. */
  finish(): Promise<File | undefined>;
  cancel(): void;
}

/** Stops capturing and answers what was captured. */
type Capture = () => Promise<Blob>;

function unavailableReason(): string | undefined {
  if (!navigator.mediaDevices)
    return isSecureContext
      ? "this window has no microphone API"
      : "this page is not a secure context, so the microphone API is off";
  if (!navigator.mediaDevices.getUserMedia) return "no getUserMedia";
  return typeof MediaRecorder === "undefined" && typeof AudioContext === "undefined"
    ? "neither MediaRecorder nor Web Audio is available"
    : undefined;
}

/** Without a type, the one that the recorder prefers. */
function captureEncoded(stream: MediaStream, type: string | undefined): Capture {
  const recorder = new MediaRecorder(stream, type ? { mimeType: type } : {});
  const chunks: Blob[] = [];
  recorder.ondataavailable = (event) => chunks.push(event.data);
  const stopped = new Promise<Blob>(
    (resolve) =>
      (recorder.onstop = () =>
        resolve(new Blob(chunks, { type: (type ?? recorder.mimeType).split(";")[0] }))),
  );
  recorder.start(CHUNK_MS);
  return () => {
    recorder.stop();
    return stopped;
  };
}

function captureRaw(context: AudioContext, source: AudioNode): Capture {
  const blocks: Float32Array[] = [];
  const tap = context.createScriptProcessor(RAW_BLOCK, 1, 1);
  tap.onaudioprocess = (event) => blocks.push(event.inputBuffer.getChannelData(0).slice());
  source.connect(tap).connect(context.destination);
  return async () => {
    const samples = new Float32Array(blocks.length * RAW_BLOCK);
    blocks.forEach((block, index) => samples.set(block, index * RAW_BLOCK));
    return new Blob(blocks.length > 0 ? [encodeWav(samples, context.sampleRate)] : [], { type: "audio/wav" });
  };
}

function levelMeter(context: AudioContext, source: AudioNode): () => number[] {
  const analyser = new AnalyserNode(context, {
    fftSize: 512,
    smoothingTimeConstant: 0.35,
    minDecibels: -90,
    maxDecibels: -10,
  });
  source.connect(analyser);
  const bins = new Uint8Array(analyser.frequencyBinCount);
  const edge = (bar: number) => Math.floor((bar * bins.length * SHOWN_BINS) / LEVEL_BARS);
  return () => {
    analyser.getByteFrequencyData(bins);
    return Array.from(
      { length: LEVEL_BARS },
      (_, bar) => Math.max(...bins.subarray(edge(bar), edge(bar + 1))) / 255,
    );
  };
}

function record(stream: MediaStream): Recording {
  // Without Web Audio, the recorder still works and the meter stays flat.
  const context = typeof AudioContext === "undefined" ? undefined : new AudioContext();
  const source = context?.createMediaStreamSource(stream);
  const type =
    typeof MediaRecorder === "undefined"
      ? undefined
      : TYPES.find((name) => MediaRecorder.isTypeSupported(name));
  const stop = type || !context || !source ? captureEncoded(stream, type) : captureRaw(context, source);

  function cancel() {
    for (const track of stream.getTracks()) track.stop();
    if (context && context.state !== "closed") void context.close().catch(() => {});
  }

  async function finish() {
    const sound = await stop().finally(cancel);
    const extension = sound.type === "audio/mp4" ? "m4a" : sound.type.slice("audio/".length);
    return sound.size > 0
      ? new File([sound], `recording-${Date.now()}.${extension}`, { type: sound.type })
      : undefined;
  }

  const levels = context && source ? levelMeter(context, source) : () => Array<number>(LEVEL_BARS).fill(0);
  return { startedAt: Date.now(), levels, finish, cancel };
}

/** Rejects with the words to show. */
export async function startRecording(): Promise<Recording> {
  const reason = unavailableReason();
  if (reason) throw new Error(`Voice input is not available here (${reason}).`);
  let stream: MediaStream | undefined;
  try {
    stream = await navigator.mediaDevices.getUserMedia({ audio: true });
    return record(stream);
  } catch (cause) {
    for (const track of stream?.getTracks() ?? []) track.stop();
    const { name, message } = cause as Error;
    if (name === "NotAllowedError")
      throw new Error("Microphone access was denied. Allow it for Zuvo in your system's privacy settings.", {
        cause,
      });
    const problem =
      name === "NotSupportedError" ? "Voice input is not available here" : "Could not start recording";
    throw new Error(`${problem}${message ? ` (${message})` : ""}.`, { cause });
  }
}
