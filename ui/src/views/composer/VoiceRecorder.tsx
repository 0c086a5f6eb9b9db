import { useEffect, useEffectEvent, useState } from "react";
import { type Recording, startRecording } from "@/lib/composer/attachments/recorder";
import { IconButton } from "@/views/ui";

const CLOCK_MS = 200;

interface VoiceRecorderProps {
  /** Without a file when the recording was cancelled or empty. */
  onDone(file?: File): void;
  onProblem(message: string): void;
}

/** Records for as long as it is shown. */
export function VoiceRecorder({ onDone, onProblem }: VoiceRecorderProps) {
  const [recording, setRecording] = useState<Recording>();
  const [levels, setLevels] = useState<number[]>([]);
  const [seconds, setSeconds] = useState(0);
  // The recorder hands over its last sound a moment after it stops; a second press must not attach it again.
  const [finishing, setFinishing] = useState(false);

  function fail(error: Error) {
    onProblem(error.message);
    onDone();
  }
  const failToStart = useEffectEvent(fail);

  useEffect(() => {
    const starting = startRecording();
    starting.then(setRecording, (error: Error) => failToStart(error));
    return () =>
      void starting.then(
        (started) => started.cancel(),
        () => {},
      );
  }, []);

  useEffect(() => {
    if (!recording) return;
    let frame = requestAnimationFrame(function draw() {
      setLevels(recording.levels());
      frame = requestAnimationFrame(draw);
    });
    const clock = setInterval(
      () => setSeconds(Math.floor((Date.now() - recording.startedAt) / 1000)),
      CLOCK_MS,
    );
    return () => {
      cancelAnimationFrame(frame);
      clearInterval(clock);
    };
  }, [recording]);

  return (
    <div className="composer-recorder" role="group" aria-label="Recording">
      <i className="live-status" />
      <div aria-hidden>
        {levels.map((level, bar) => (
          <span
            key={bar}
            style={{ height: Math.max(3, Math.round(level * 30)), opacity: 0.35 + 0.65 * level }}
          />
        ))}
      </div>
      <time>
        {Math.floor(seconds / 60)}:{String(seconds % 60).padStart(2, "0")}
      </time>
      <IconButton icon="x" label="Cancel recording" onClick={() => onDone()} />
      <IconButton
        icon="check"
        label="Use this recording"
        className="composer-send"
        disabled={!recording || finishing}
        onClick={() => {
          setFinishing(true);
          recording?.finish().then(onDone, fail);
        }}
      />
    </div>
  );
}
