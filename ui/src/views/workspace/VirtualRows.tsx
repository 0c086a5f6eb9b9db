import {
  type ComponentProps,
  type ReactNode,
  type Ref,
  useEffect,
  useImperativeHandle,
  useRef,
  useState,
} from "react";
import { classNames } from "@/views/ui";

const OVERSCAN = 30;
const ASSUMED_HEIGHT = 800;

/** The height of the class `ws-row`. */
const ROW_HEIGHT = 26;

export interface VirtualRowsHandle {
  scrollToRow(index: number, place: "top" | "center" | "nearest"): void;
  scrollToOffset(top: number): void;
  focus(): void;
}

interface VirtualRowsProps<Row> extends Omit<ComponentProps<"div">, "children"> {
  rows: readonly Row[];
  rowHeight?: number;
  /** Empty space below the last row, as a share of the viewport's height. */
  overscroll?: number;
  /** A CSS width to scroll sideways through. The rows themselves stay in place. */
  scrollWidth?: string;
  handle?: Ref<VirtualRowsHandle>;
  children(row: Row, index: number): ReactNode;
}

/** A scrolling list of rows of one height, of which only those in or near sight exist. */
export function VirtualRows<Row>(props: VirtualRowsProps<Row>) {
  const {
    rows,
    rowHeight = ROW_HEIGHT,
    overscroll = 0,
    scrollWidth,
    handle,
    className,
    children,
    ...rest
  } = props;
  const content = useRef<HTMLDivElement>(null);
  const [viewport, setViewport] = useState({ top: 0, height: ASSUMED_HEIGHT, width: 0 });

  useEffect(() => {
    const scroller = content.current?.parentElement;
    if (!scroller) return;
    // Both kinds of event come at most once for each displayed frame.
    const measure = () =>
      setViewport({
        top: scroller.scrollTop,
        height: scroller.clientHeight || ASSUMED_HEIGHT,
        width: scroller.clientWidth,
      });
    const observer = new ResizeObserver(measure);
    observer.observe(scroller);
    scroller.addEventListener("scroll", measure, { passive: true });
    return () => {
      observer.disconnect();
      scroller.removeEventListener("scroll", measure);
    };
  }, []);

  useImperativeHandle(handle, () => ({
    scrollToRow(index, place) {
      const scroller = content.current?.parentElement;
      if (!scroller) return;
      const atTop = index * rowHeight;
      const atBottom = atTop + rowHeight - scroller.clientHeight;
      const nearest = Math.min(atTop, Math.max(atBottom, scroller.scrollTop));
      scroller.scrollTop = { top: atTop, center: (atTop + atBottom) / 2, nearest }[place];
    },
    scrollToOffset: (top) => content.current?.parentElement?.scrollTo({ top }),
    focus: () => content.current?.parentElement?.focus(),
  }));

  const first = Math.max(0, Math.floor(viewport.top / rowHeight) - OVERSCAN);
  const end = Math.ceil((viewport.top + viewport.height) / rowHeight) + OVERSCAN;
  return (
    <div className={classNames("ws-scroll", className)} {...rest}>
      <div
        ref={content}
        style={{ height: rows.length * rowHeight + overscroll * viewport.height, minWidth: scrollWidth }}
      >
        <div className="ws-virtual-pane" style={{ width: (scrollWidth && viewport.width) || undefined }}>
          {rows.slice(first, end).map((row, offset) => (
            <div
              key={first + offset}
              className="ws-virtual-row"
              style={{ top: (first + offset) * rowHeight, height: rowHeight }}
            >
              {children(row, first + offset)}
            </div>
          ))}
        </div>
      </div>
    </div>
  );
}
