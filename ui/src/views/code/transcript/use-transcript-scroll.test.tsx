import { act, fireEvent, render, screen } from "@testing-library/react";
import { expect, it } from "vitest";
import type { TurnWindow } from "./use-turn-window";
import { useTranscriptScroll } from "./use-transcript-scroll";

const turnWindow: TurnWindow = {
  rows: [],
  startsAtFirst: true,
  endsAtNewest: true,
  isFull: true,
  showEarlier: () => false,
  showLater: () => false,
  showNewest: () => undefined,
};

function View() {
  const { scroller, content, pinned, onScroll, onWheel } = useTranscriptScroll(turnWindow);
  return (
    <div ref={scroller} data-testid="scroller" data-pinned={pinned} onScroll={onScroll} onWheel={onWheel}>
      <div ref={content} />
    </div>
  );
}

/** A scroller of this height, scrolled to `top`, as the page lays it out. */
function layOut(box: HTMLElement, { height, top }: { height: number; top: number }) {
  Object.defineProperty(box, "clientHeight", { configurable: true, value: 400 });
  Object.defineProperty(box, "scrollHeight", { configurable: true, value: height });
  box.scrollTop = top;
}

it("pins the view again once it stands at the bottom, also when the transcript shrank it there", () => {
  render(<View />);
  const box = screen.getByTestId("scroller");
  layOut(box, { height: 2000, top: 1600 });
  fireEvent.scroll(box);

  // The user scrolls up a little: the view no longer follows.
  fireEvent.wheel(box, { deltaY: -40 });
  layOut(box, { height: 2000, top: 1560 });
  fireEvent.scroll(box);
  expect(box.dataset.pinned).toBe("false");

  // A card above gives way: the transcript is shorter, and the page scrolls the view up to its new bottom.
  act(() => layOut(box, { height: 1700, top: 1300 }));
  fireEvent.scroll(box);
  expect(box.dataset.pinned).toBe("true");
});
