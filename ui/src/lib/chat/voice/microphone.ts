export const VOICE_ERRORS = {
  permission_denied: "Microphone access was denied. Allow it for Zuvo in your system's privacy settings.",
  no_microphone: "No microphone was found.",
  microphone_busy: "The microphone is in use by another app.",
  not_supported: "This app can't use the microphone for voice mode here.",
  connection_failed: "The voice connection was lost.",
  start_failed: "Could not start voice mode.",
};

const REFUSALS: [names: string[], text: string][] = [
  [["NotAllowedError", "SecurityError", "PermissionDeniedError"], VOICE_ERRORS.permission_denied],
  [["NotFoundError", "DevicesNotFoundError", "OverconstrainedError"], VOICE_ERRORS.no_microphone],
  [["NotReadableError", "AbortError", "TrackStartError"], VOICE_ERRORS.microphone_busy],
];

/** Fails with the text to show. */
export async function openMicrophone(): Promise<MediaStream> {
  if (!navigator.mediaDevices?.getUserMedia || typeof RTCPeerConnection === "undefined") {
    throw new Error(VOICE_ERRORS.not_supported);
  }
  return navigator.mediaDevices
    .getUserMedia({ audio: { echoCancellation: true, noiseSuppression: true } })
    .catch((error: Error) => {
      throw new Error(REFUSALS.find(([names]) => names.includes(error.name))?.[1] ?? error.message);
    });
}

/** Reports the loudness, from 0 to 1, on every frame. Answers the way to stop. */
export function watchLevel(microphone: MediaStream, onLevel: (level: number) => void): () => void {
  const audio = new AudioContext();
  const analyser = Object.assign(audio.createAnalyser(), { fftSize: 256 });
  audio.createMediaStreamSource(microphone).connect(analyser);
  const samples = new Float32Array(analyser.fftSize);
  let frame = requestAnimationFrame(function measure() {
    analyser.getFloatTimeDomainData(samples);
    const meanSquare = samples.reduce((sum, sample) => sum + sample * sample, 0) / samples.length;
    onLevel(Math.min(1, 3 * Math.sqrt(meanSquare)));
    frame = requestAnimationFrame(measure);
  });
  return () => {
    cancelAnimationFrame(frame);
    void audio.close();
  };
}
