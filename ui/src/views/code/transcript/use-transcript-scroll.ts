import { useEffect, useEffectEvent, useLayoutEffect, useRef, useState, type WheelEvent } from "react";
import type { TurnWindow } from "./use-turn-window";

const AT_BOTTOM_PX = 8;
const LOAD_WITHIN_PX = 1500;

/** Keeps the view at the bottom while it is pinned there, and on the same turn while the window moves. */
export function useTranscriptScroll(turnWindow: TurnWindow) {
  const scroller = useRef<HTMLDivElement>(null);
  const content = useRef<HTMLDivElement>(null);
  const [pinned, setPinned] = useState(true);
  const lastTop = useRef(0);
  // WebKit has no scroll anchoring of its own.
  const anchor = useRef<{ turn: HTMLElement; top: number }>(undefined);

  function keepPlace() {
    const box = scroller.current;
    if (!box) return;
    const held = anchor.current;
    if (pinned) box.scrollTop = box.scrollHeight;
    else if (held?.turn.isConnected && held.turn.offsetTop !== held.top)
      box.scrollTop += held.turn.offsetTop - held.top;
    if (held) held.top = held.turn.offsetTop;
    lastTop.current = box.scrollTop;
    const isShort = box.clientHeight > 0 && box.scrollHeight - box.clientHeight < LOAD_WITHIN_PX;
    if (isShort && !turnWindow.isFull) turnWindow.showEarlier();
  }

  const onLayoutChange = useEffectEvent(keepPlace);
  const firstTurnId = turnWindow.rows[0]?.turn.id;
  useLayoutEffect(() => onLayoutChange(), [firstTurnId, pinned]);
  useEffect(() => {
    const observer = new ResizeObserver(() => onLayoutChange());
    for (const element of [scroller.current, content.current]) if (element) observer.observe(element);
    return () => observer.disconnect();
  }, []);

  function onScroll() {
    const box = scroller.current;
    if (!box) return;
    const below = box.scrollHeight - box.clientHeight - box.scrollTop;
    const moved = box.scrollTop - lastTop.current;
    // Keeping the place also scrolls, for every frame of a streaming reply.
    if (moved === 0) return;
    lastTop.current = box.scrollTop;
    const turns = [...box.querySelectorAll<HTMLElement>("[data-turn]")];
    const turn = turns.find((element) => element.offsetTop + element.offsetHeight > box.scrollTop);
    anchor.current = turn && { turn, top: turn.offsetTop };

    // At the bottom the view is pinned, however it got there: a transcript that shrank under it scrolls it up.
    if (below <= AT_BOTTOM_PX && turnWindow.endsAtNewest) return showNewest();
    if (moved < 0 && below > AT_BOTTOM_PX) setPinned(false);
    if (moved < 0 && box.scrollTop < LOAD_WITHIN_PX) turnWindow.showEarlier();
    if (moved > 0 && below < LOAD_WITHIN_PX) turnWindow.showLater();
  }

  function onWheel({ deltaY }: WheelEvent) {
    if (deltaY < 0 && scroller.current?.scrollTop) setPinned(false);
  }

  function showNewest() {
    turnWindow.showNewest();
    setPinned(true);
  }

  return { scroller, content, pinned, onScroll, onWheel, showNewest };
}
