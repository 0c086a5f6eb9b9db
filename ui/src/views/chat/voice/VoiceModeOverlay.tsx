import { type FormEvent, useEffect, useState } from "react";
import { useStore } from "zustand";
import { VoiceCall, type VoiceHost, type VoiceState } from "@/lib/chat/voice/call";
import { Button, IconButton, useEscape } from "@/views/ui";
import { useRevealedText } from "./use-revealed-text";
import { VoiceOptionsPanel } from "./VoiceOptionsPanel";
import "./voice.css";

function fieldHint({ status, muted, ended }: VoiceState): string {
  if (ended) return "Voice mode";
  if (muted) return "Microphone is muted";
  if (status === "speaking") return "Zuvo is speaking…";
  if (status === "listening") return "Listening… or type a message (Enter to send)";
  return status === "thinking" ? "Thinking…" : "Connecting…";
}

const clockText = (seconds: number) => `${Math.floor(seconds / 60)}:${String(seconds % 60).padStart(2, "0")}`;

export function VoiceModeOverlay({ host, onClose }: { host: VoiceHost; onClose(): void }) {
  const [call] = useState(() => new VoiceCall(host));
  const state = useStore(call.store);
  const { status, muted, ended, partial } = state;
  const [typed, setTyped] = useState("");
  const [optionsOpen, setOptionsOpen] = useState(false);
  const heard = useRevealedText(typed || ended || status === "speaking" ? "" : partial.user);

  useEffect(() => {
    void call.start();
    const stopWatching = host.beforeLeaving?.(() => call.end());
    return () => {
      stopWatching?.();
      call.end();
    };
  }, [call, host]);
  useEscape(true, onClose);

  function send(event: FormEvent) {
    event.preventDefault();
    if (call.type(typed)) setTyped("");
  }

  const connected = status === "listening" || status === "thinking" || status === "speaking";
  const hint = fieldHint(state);
  return (
    <section className="voice chat-column" aria-label="Voice mode" data-status={status} data-muted={muted}>
      <div className="voice-glow" data-side="assistant" />
      <div
        className="voice-glow"
        data-side="user"
        style={{ scale: `1 ${status === "listening" ? 0.7 + state.level : 0.6}` }}
      />
      {state.message && <p role="alert">{state.message}</p>}
      {optionsOpen && !ended && <VoiceOptionsPanel onChanged={() => void call.start()} />}
      {partial.assistant && <p aria-live="polite">{partial.assistant}</p>}
      <form className="voice-bar" onSubmit={send}>
        <div className="voice-field">
          <input
            aria-label={hint}
            placeholder={heard ? "" : hint}
            disabled={!connected}
            value={typed}
            onChange={(event) => setTyped(event.target.value)}
          />
          {heard && <span>{heard}</span>}
        </div>
        {connected && <time>{clockText(state.elapsedSeconds)}</time>}
        <IconButton
          icon={muted ? "mic-off" : "mic"}
          label={muted ? "Unmute microphone" : "Mute microphone"}
          pressed={muted}
          disabled={!connected}
          onClick={() => call.setMuted(!muted)}
        />
        <IconButton
          icon="sliders"
          label="Voice and language"
          pressed={optionsOpen}
          disabled={ended}
          onClick={() => setOptionsOpen(!optionsOpen)}
        />
        <Button variant="primary" aria-label="End voice mode" title="End voice mode (Esc)" onClick={onClose}>
          {ended ? "Done" : "Stop"}
        </Button>
      </form>
    </section>
  );
}
