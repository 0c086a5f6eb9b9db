import { type ComponentProps, type Ref, useEffect, useImperativeHandle, useRef, useState } from "react";
import { IconButton } from "./IconButton";
import "./SideScroll.css";

interface SideScrollProps extends ComponentProps<"div"> {
  /** What the row holds, for its buttons: "Scroll <what> left". */
  what: string;
  /** Changes whenever what the row holds does, which can put more of it out of sight or bring it in. */
  contents: unknown;
  ref?: Ref<HTMLDivElement>;
}

/** How much of the row's width a button scrolls. */
const SCROLL_SHARE = 0.7;

const overflowOf = ({ scrollLeft, scrollWidth, clientWidth }: HTMLElement) => ({
  before: scrollLeft > 1,
  after: scrollLeft + clientWidth < scrollWidth - 1,
});

/**
 * A row that scrolls sideways with no scroll bar, such as chips or tabs. An end that has more out of sight
 * fades, and the buttons beside the row scroll either way; the one towards an end that is in sight is disabled
 * rather than gone, so that scrolling never changes the row's width and with it what is out of sight.
 */
export function SideScroll({ what, contents, ref, onScroll, children, ...rest }: SideScrollProps) {
  const row = useRef<HTMLDivElement>(null);
  useImperativeHandle(ref, () => row.current!, []);
  const [more, setMore] = useState({ before: false, after: false });
  useEffect(() => {
    const element = row.current;
    if (!element) return;
    const observer = new ResizeObserver(() => setMore(overflowOf(element)));
    observer.observe(element);
    return () => observer.disconnect();
  }, [contents]);

  const overflows = more.before || more.after;
  const scroll = (direction: number) => () =>
    row.current?.scrollBy({ left: direction * SCROLL_SHARE * row.current.clientWidth, behavior: "smooth" });
  return (
    <div className="side-scroll">
      {overflows && (
        <IconButton
          icon="chev-l"
          label={`Scroll ${what} left`}
          disabled={!more.before}
          onClick={scroll(-1)}
        />
      )}
      <div
        ref={row}
        {...rest}
        data-before={more.before}
        data-after={more.after}
        onScroll={(event) => {
          setMore(overflowOf(event.currentTarget));
          onScroll?.(event);
        }}
      >
        {children}
      </div>
      {overflows && (
        <IconButton icon="chev-r" label={`Scroll ${what} right`} disabled={!more.after} onClick={scroll(1)} />
      )}
    </div>
  );
}
