import { afterEach, beforeEach, expect, test, vi } from "vitest";
import { deferred } from "@/testing";
import { type Delegate, LiveProtocol } from "./live-protocol";
import { RealtimeProtocol } from "./realtime-protocol";

const newHost = () => ({
  send: vi.fn(),
  state: vi.fn(),
  partial: vi.fn(),
  turn: vi.fn(),
  usage: vi.fn(),
  error: vi.fn(),
});
let host = newHost();

beforeEach(() => {
  vi.useFakeTimers();
  host = newHost();
});
afterEach(() => void vi.useRealTimers());

test("a reply waits for the words that it answers, but not for ever", () => {
  const protocol = new RealtimeProtocol(host, []);
  protocol.read({ type: "response.output_audio_transcript.done", transcript: "Six." });
  protocol.read({ type: "conversation.item.input_audio_transcription.completed", transcript: " When? " });
  protocol.read({ type: "response.output_audio_transcript.delta", response_id: "r", delta: "More?" });
  protocol.read({ type: "response.output_audio_transcript.done", response_id: "r" });
  expect(host.turn.mock.calls).toEqual([[{ user: "When?", assistant: "Six." }]]);
  vi.advanceTimersByTime(1500);
  expect(host.turn).toHaveBeenLastCalledWith({ user: "", assistant: "More?" });
});

test("the newest context that fits is sent, oldest first", () => {
  new RealtimeProtocol(
    host,
    [..."abcdef"].map((letter) => ({ role: "user", text: letter.repeat(7000) })),
  ).open();
  expect(host.send.mock.calls.map(([event]) => event.item.content[0].text)).toEqual(
    [..."cdef"].map((letter) => letter.repeat(6000)),
  );
});

test("a handed-over task is answered, unless a newer one has overtaken it", async () => {
  const slow = deferred<string>();
  const delegate = vi.fn((task: string) =>
    task === "Find tides" ? slow.promise : Promise.resolve("At\n six"),
  );
  const protocol = new LiveProtocol(host, delegate);
  const handOver = (id: string) => protocol.read({ type: "session.delegation.created", delegation: { id } });

  handOver("empty");
  await vi.advanceTimersByTimeAsync(1600);
  protocol.read({ type: "session.input_transcript.delta", delta: "Find tides" });
  handOver("slow");
  await vi.advanceTimersByTimeAsync(1600);
  protocol.type("Only today");
  slow.resolve("Too late");
  await vi.advanceTimersByTimeAsync(0);

  expect(host.send.mock.calls.map(([event]) => [event.event_id, event.delegation_id, event.content])).toEqual(
    [
      ["dlg_1", "empty", "I didn't catch that. Please say it again."],
      ["typed_3", null, "At six"],
    ],
  );
  expect(host.turn).toHaveBeenCalledWith({ user: "Find tides", assistant: "" });
});

test("a handed-over task is what was said since the last pause, not the whole call", async () => {
  const delegate = vi.fn<Delegate>(async () => "Done");
  const protocol = new LiveProtocol(host, delegate);
  const say = (delta: string) => protocol.read({ type: "session.input_transcript.delta", delta });

  say("Hello there.");
  await vi.advanceTimersByTimeAsync(1600);
  say(" Find the tides");
  protocol.read({ type: "session.delegation.created", delegation: { id: "tides" } });
  await vi.advanceTimersByTimeAsync(1600);

  expect(delegate.mock.calls.map(([task]) => task)).toEqual(["Find the tides"]);
});
