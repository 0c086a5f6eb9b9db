import { thinkingTime } from "@/lib/code/run/status";
import { Icon } from "@/views/ui";
import { Disclosure } from "../cards/Disclosure";
import { Output } from "../cards/Output";

const LIVE_TAIL = 600;

export function Thinking({ text, elapsedMs, live }: { text: string; elapsedMs?: number; live: boolean }) {
  const label = live ? "Thinking" : elapsedMs ? `Thought for ${thinkingTime(elapsedMs)}` : "Thought process";
  return (
    <Disclosure
      head={
        <>
          <Icon name="spark" />
          <span className={live ? "live-status" : undefined}>{label}</span>
        </>
      }
    >
      <Output className="thinking-text" following={live}>
        {live ? text.slice(-LIVE_TAIL) : text}
      </Output>
    </Disclosure>
  );
}
