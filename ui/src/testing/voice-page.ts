// Runs in a real browser: a voice call whose other end is a second peer in the same page.
import { VoiceCall } from "@/lib/chat/voice/call";
import type { VoiceTurn } from "@/lib/chat/voice/protocol";

async function answerOffer(sdp: string, onEvent: (event: { type: string }, channel: RTCDataChannel) => void) {
  const peer = new RTCPeerConnection();
  peer.ondatachannel = ({ channel }) =>
    (channel.onmessage = ({ data }) => onEvent(JSON.parse(data), channel));
  await peer.setRemoteDescription({ type: "offer", sdp });
  await peer.setLocalDescription();
  while (peer.iceGatheringState !== "complete")
    await new Promise((changed) => (peer.onicegatheringstatechange = changed));
  return peer.localDescription?.sdp;
}

/** Types one message, and lets the call run on until its time limit ends it. */
async function holdCall(protocol: string) {
  const log = {
    requests: [] as string[],
    received: [] as string[],
    turns: [] as VoiceTurn[],
    heardSound: false,
  };
  const onEvent = ({ type }: { type: string }, channel: RTCDataChannel) => {
    log.received.push(type);
    const reply = (event: object) => channel.send(JSON.stringify(event));
    if (type === "response.create")
      reply({ type: "response.output_audio_transcript.done", transcript: "Six." });
    if (type === "session.commentary.append")
      reply({ type: "session.output_transcript.delta", delta: "Six." });
  };

  const session = { sessionId: "s", protocol, clientSecret: "secret", maxSessionSeconds: 3600 };
  const serve = async (address: string, { body }: RequestInit) => {
    const path = new URL(address).pathname;
    log.requests.push(path);
    if (path.endsWith("/calls")) return new Response(await answerOffer(String(body), onEvent));
    if (path.endsWith("/offer"))
      return Response.json({ sdp: await answerOffer(JSON.parse(String(body)).sdp, onEvent) });
    return Response.json(session);
  };
  Object.assign(window, { fetch: serve, __ZUVO__: { invoke: async () => ({ access_token: "token" }) } });

  const call = new VoiceCall({
    getContext: () => [{ role: "user", text: "Earlier" }],
    onTurn: (turn) => log.turns.push(turn),
    onDelegate: async () => "Six.",
  });
  call.store.subscribe(({ level }) => (log.heardSound ||= level > 0));
  const ended = () => call.store.getState().ended;
  const until = async (done: () => boolean) => {
    while (!done()) await new Promise(requestAnimationFrame);
  };

  await call.start();
  await until(() => ended() || call.type("When?"));
  await until(() => ended() || (log.heardSound && log.turns.some(({ assistant }) => assistant)));
  const now = Date.now();
  Date.now = () => now + 3_595_000;
  await until(() => ended() && (log.requests.length === 0 || log.requests.includes("/voice/sessions/s/end")));
  return { ...log, message: call.store.getState().message };
}

export type HoldCall = typeof holdCall;

Object.assign(window, { holdCall });
