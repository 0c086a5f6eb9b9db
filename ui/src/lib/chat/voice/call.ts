// A spoken conversation over WebRTC. Changing the voice restarts the session within the same call.
import { createStore } from "zustand";
import { describeThrown } from "@/lib/platform/errors";
import { asRecord, parseJson } from "@/lib/base/json";
import { type Delegate, LiveProtocol } from "./live-protocol";
import { openMicrophone, VOICE_ERRORS, watchLevel } from "./microphone";
import type { ContextLine, ProtocolHost, VoiceProtocol, VoiceTurn } from "./protocol";
import { RealtimeProtocol } from "./realtime-protocol";
import { exchangeRealtimeOffer, voiceService, type VoiceSession } from "./service";

export type VoiceStatus = "idle" | "connecting" | "listening" | "thinking" | "speaking" | "ended";

export interface VoiceState {
  status: VoiceStatus;
  muted: boolean;
  elapsedSeconds: number;
  level: number;
  partial: VoiceTurn;
  message?: string;
  /** Nothing more will happen: the call has ended or could not start. */
  ended: boolean;
}

export interface VoiceHost {
  getContext(): ContextLine[];
  onTurn(turn: VoiceTurn, model: { id?: string; name?: string }): void;
  onDelegate?: Delegate;
  /** Calls `end` while the turns still have their place to go, before it goes away. Answers how to stop. */
  beforeLeaving?(end: () => void): () => void;
}

const ICE_TIMEOUT_MS = 10_000;
const TIME_LIMIT_MARGIN_SECONDS = 5;
const TIME_LIMIT_TEXT =
  "Voice mode ended: this conversation reached its time limit. Start voice mode again to continue.";
const SILENCE: VoiceTurn = { user: "", assistant: "" };
const IDLE: VoiceState = {
  status: "idle",
  muted: false,
  elapsedSeconds: 0,
  level: 0,
  partial: SILENCE,
  ended: false,
};

function iceGathered(peer: RTCPeerConnection): Promise<void> {
  return new Promise((resolve, reject) => {
    const timer = setTimeout(
      () => reject(new Error("Timed out while gathering ICE candidates.")),
      ICE_TIMEOUT_MS,
    );
    const check = () => {
      if (peer.iceGatheringState !== "complete") return;
      clearTimeout(timer);
      resolve();
    };
    peer.addEventListener("icegatheringstatechange", check);
    check();
  });
}

async function negotiate(peer: RTCPeerConnection, session: VoiceSession): Promise<void> {
  await peer.setLocalDescription(await peer.createOffer());
  const isLive = session.protocol === "live";
  if (isLive) await iceGathered(peer);
  const offer = peer.localDescription?.sdp ?? "";
  const sdp = await (isLive
    ? voiceService.offer(session.sessionId, offer)
    : exchangeRealtimeOffer(session, offer));
  await peer.setRemoteDescription({ type: "answer", sdp });
}

/** Releases a thing when the session ends. If it already has, does so at once and stops the start-up. */
function releaseOnEnd(signal: AbortSignal, release: () => void): void {
  if (signal.aborted) release();
  signal.throwIfAborted();
  signal.addEventListener("abort", release);
}

export class VoiceCall {
  readonly store = createStore<VoiceState>(() => IDLE);
  private context?: ContextLine[];
  private session?: AbortController;
  private microphone?: MediaStream;
  private link?: { channel: RTCDataChannel; protocol: VoiceProtocol };

  constructor(private readonly host: VoiceHost) {}

  /** Ends the running session, if any, and starts a new one. */
  async start(): Promise<void> {
    this.session?.abort();
    const session = (this.session = new AbortController());
    this.store.setState({ ...IDLE, status: "connecting" }, true);
    try {
      await this.connect(session.signal);
    } catch (error) {
      if (session.signal.aborted) return;
      session.abort();
      this.store.setState({
        status: "idle",
        ended: true,
        message: describeThrown(error, VOICE_ERRORS.start_failed),
      });
    }
  }

  end(message?: string): void {
    this.session?.abort();
    this.store.setState({ status: "ended", ended: true, level: 0, message });
  }

  setMuted(muted: boolean): void {
    for (const track of this.microphone?.getAudioTracks() ?? []) track.enabled = !muted;
    this.store.setState({ muted });
  }

  /** Answers whether the text could be sent. */
  type(text: string): boolean {
    if (!text.trim() || this.link?.channel.readyState !== "open") return false;
    this.link.protocol.type(text.trim());
    return true;
  }

  private async connect(signal: AbortSignal): Promise<void> {
    this.context ??= [...this.host.getContext()];
    const microphone = await openMicrophone();
    releaseOnEnd(signal, () => microphone.getTracks().forEach((track) => track.stop()));
    this.microphone = microphone;
    this.setMuted(this.store.getState().muted);

    const session = await voiceService.createSession();
    releaseOnEnd(signal, () => voiceService.end(session.sessionId));

    const peer = this.openPeer(microphone, signal);
    this.openChannel(peer, session, signal);
    await negotiate(peer, session);
    releaseOnEnd(
      signal,
      watchLevel(microphone, (level) => this.store.setState({ level })),
    );
    this.store.setState({ status: "listening" });
    this.startClock(session, signal);
  }

  private openPeer(microphone: MediaStream, signal: AbortSignal): RTCPeerConnection {
    const peer = new RTCPeerConnection();
    const speaker = Object.assign(new Audio(), { autoplay: true });
    releaseOnEnd(signal, () => {
      peer.close();
      speaker.srcObject = null;
    });
    peer.ontrack = ({ streams, track }) => (speaker.srcObject = streams[0] ?? new MediaStream([track]));
    peer.onconnectionstatechange = () => {
      const lost = peer.connectionState === "failed" || peer.connectionState === "disconnected";
      if (lost && !signal.aborted) this.end(VOICE_ERRORS.connection_failed);
    };
    for (const track of microphone.getTracks()) peer.addTrack(track, microphone);
    return peer;
  }

  private openChannel(peer: RTCPeerConnection, session: VoiceSession, signal: AbortSignal): void {
    const channel = peer.createDataChannel("oai-events");
    const host = this.protocolHost(channel, session);
    const protocol: VoiceProtocol =
      session.protocol === "live"
        ? new LiveProtocol(host, this.host.onDelegate)
        : new RealtimeProtocol(host, this.context ?? []);
    channel.addEventListener("open", () => protocol.open?.(), { signal });
    channel.addEventListener("message", ({ data }) => protocol.read(asRecord(parseJson(String(data)))), {
      signal,
    });
    this.link = { channel, protocol };
    releaseOnEnd(signal, () => {
      protocol.close();
      this.link = undefined;
    });
  }

  private protocolHost(channel: RTCDataChannel, session: VoiceSession): ProtocolHost {
    const { getState, setState } = this.store;
    return {
      send: (event) => channel.readyState === "open" && channel.send(JSON.stringify(event)),
      state: (status) => getState().status !== "connecting" && !getState().ended && setState({ status }),
      partial: (side, text) => setState(({ partial }) => ({ partial: { ...partial, [side]: text } })),
      turn: (turn) => {
        this.context?.push({ role: "user", text: turn.user }, { role: "assistant", text: turn.assistant });
        this.host.onTurn(turn, { id: session.model, name: session.modelName });
        setState({ partial: SILENCE });
      },
      usage: (usage) => voiceService.reportUsage(session.sessionId, usage),
      error: (message) => {
        console.warn("Voice error:", message);
        setState({ message: VOICE_ERRORS.connection_failed });
      },
    };
  }

  private startClock({ maxSessionSeconds }: VoiceSession, signal: AbortSignal): void {
    const startedAt = Date.now();
    const clock = setInterval(() => {
      const elapsedSeconds = Math.round((Date.now() - startedAt) / 1000);
      this.store.setState({ elapsedSeconds });
      if (elapsedSeconds >= maxSessionSeconds - TIME_LIMIT_MARGIN_SECONDS) this.end(TIME_LIMIT_TEXT);
    }, 1000);
    releaseOnEnd(signal, () => clearInterval(clock));
  }
}
