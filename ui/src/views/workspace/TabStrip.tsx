import { type KeyboardEvent, type ReactNode, useEffect, useRef, type WheelEvent } from "react";
import { Icon, SideScroll } from "@/views/ui";
import "./TabStrip.css";

interface TabStripProps {
  label: string;
  tabs: { id: string; label: string; icon: ReactNode; trailing?: ReactNode; title?: string }[];
  activeId: string | undefined;
  /** In place of "Close" and the tab's label. */
  closeLabel?: string;
  onSelect(id: string): void;
  onClose?(id: string): void;
}

const STEPS: Record<string, number> = { ArrowLeft: -1, ArrowRight: 1 };

/** Tabs that come and go, such as open files and terminals. */
export function TabStrip({ label, tabs, activeId, closeLabel, onSelect, onClose }: TabStripProps) {
  const strip = useRef<HTMLDivElement>(null);

  // Also when a tab is added or renamed, or the strip narrows, any of which can push the one in front out of
  // sight.
  const layout = tabs.map((tab) => `${tab.id} ${tab.label}`).join("\n");
  useEffect(() => {
    const element = strip.current;
    if (!element) return;
    const reveal = () =>
      element.querySelector("[data-active]")?.scrollIntoView({ block: "nearest", inline: "nearest" });
    reveal();
    const sizes = new ResizeObserver(reveal);
    sizes.observe(element);
    return () => sizes.disconnect();
  }, [activeId, layout]);

  /** The strip has no scroll bar: a wheel brings the tabs that do not fit into sight. */
  function scrollAlong({ deltaX, deltaY }: WheelEvent): void {
    if (strip.current && deltaX === 0) strip.current.scrollLeft += deltaY;
  }

  function step(event: KeyboardEvent, from: number): void {
    const to = (from + (STEPS[event.key] ?? NaN) + tabs.length) % tabs.length;
    if (!tabs[to]) return;
    event.preventDefault();
    onSelect(tabs[to].id);
    strip.current?.querySelectorAll<HTMLElement>("[role=tab]")[to]?.focus();
  }

  return (
    <SideScroll
      ref={strip}
      what="tabs"
      contents={layout}
      className="tab-strip"
      role="tablist"
      aria-label={label}
      onWheel={scrollAlong}
    >
      {tabs.map((tab, position) => (
        <div
          key={tab.id}
          data-active={tab.id === activeId || undefined}
          onAuxClick={(event) => event.button === 1 && onClose?.(tab.id)}
        >
          <button
            type="button"
            role="tab"
            title={tab.title}
            aria-selected={tab.id === activeId}
            onClick={() => onSelect(tab.id)}
            onKeyDown={(event) => step(event, position)}
          >
            {tab.icon}
            <span className="truncate">{tab.label}</span> {tab.trailing}
          </button>
          {onClose && (
            <button
              type="button"
              className="tab-close"
              aria-label={closeLabel ?? `Close ${tab.label}`}
              onClick={() => onClose(tab.id)}
            >
              <Icon name="x" size={12} />
            </button>
          )}
        </div>
      ))}
    </SideScroll>
  );
}
