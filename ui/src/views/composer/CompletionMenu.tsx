import { useLayoutEffect, useRef, useState } from "react";
import { createPortal } from "react-dom";
import type { MenuEntry, Trigger } from "@/lib/composer/triggers";
import { Icon, Kbd } from "@/views/ui";
import type { CaretBox } from "./input";
import "./CompletionMenu.css";

/** The room above the caret that the menu takes; with less it opens below. */
const ROOM_ABOVE = 240;
/** The room beside the menu that the path tree takes; with less on the right it stands on the left. */
const ROOM_BESIDE = 300;
const GAP = 6;
/** From the caret's line to the menu: past the text's padding, so that a one-line box stays uncovered. */
const CARET_GAP = 22;

interface CompletionMenuProps {
  kind: Trigger["kind"];
  entries: MenuEntry[];
  index: number;
  /** Where the caret is; the menu floats at its line. */
  caret(): CaretBox | undefined;
  onHighlight(index: number): void;
  onPick(entry: MenuEntry): void;
}

const isFolder = (entry: MenuEntry) => entry.detail?.endsWith("/");

/** Where the menu and its path tree stand, measured from the caret and the window. */
interface Place {
  side: "above" | "below";
  /** From the caret's side of the box. */
  offset: number;
  treeSide: "right" | "left";
  /**
   * The tree stands in the page's body, so that the column that holds the box does not cut it off. From the
   * window's left edge to a tree on the right, from its right edge to a tree on the left.
   */
  treeAcross: number;
  /** From the window's bottom for a menu above the caret, else from its top. */
  treeAlong: number;
}

function measure(frame: DOMRect, menu: DOMRect, line: CaretBox): Place {
  const { clientWidth, clientHeight } = document.documentElement;
  const above = line.top >= ROOM_ABOVE;
  const right = clientWidth - menu.right - GAP >= ROOM_BESIDE;
  // The menu's edge at the caret, in the window.
  const edge = above ? line.top - CARET_GAP : line.bottom + CARET_GAP;
  return {
    side: above ? "above" : "below",
    offset: above ? frame.bottom - edge : edge - frame.top,
    treeSide: right ? "right" : "left",
    treeAcross: right ? menu.right + GAP : clientWidth - menu.left + GAP,
    treeAlong: above ? clientHeight - edge : edge,
  };
}

function pathTree(entry: MenuEntry, { side, treeSide, treeAcross, treeAlong }: Place) {
  const all = entry.id.split("/");
  const segments = all.length > 5 ? [all[0], "…", ...all.slice(-3)] : all;
  const style = {
    [treeSide === "right" ? "left" : "right"]: treeAcross,
    [side === "above" ? "bottom" : "top"]: treeAlong,
  };
  return createPortal(
    <div className="ui-floating completion-tree" style={style} aria-hidden>
      {segments.map((segment, depth) => (
        <div key={depth} style={{ paddingLeft: depth * 12 }}>
          <Icon name={depth < segments.length - 1 || isFolder(entry) ? "folder" : "file"} />
          <span className="truncate">{segment}</span>
        </div>
      ))}
    </div>,
    document.body,
  );
}

export function CompletionMenu({ kind, entries, index, caret, onHighlight, onPick }: CompletionMenuProps) {
  const menu = useRef<HTMLDivElement>(null);
  const [place, setPlace] = useState<Place>();
  // Measured each time the box draws, which hands a new `caret`: the caret moves with the query and the box grows
  // with the text. A place that has not changed is kept, so that this settles.
  useLayoutEffect(() => {
    const frame = menu.current?.parentElement?.getBoundingClientRect();
    // The menu's own box, not its list's, which is scaled while it pops in. Only its sides are read: its
    // height is where it was drawn before this.
    const own = menu.current?.getBoundingClientRect();
    if (!frame || !own) return;
    const next = measure(frame, own, caret() ?? frame);
    setPlace((now) => (now && JSON.stringify(now) === JSON.stringify(next) ? now : next));
  }, [caret]);
  useLayoutEffect(() => {
    menu.current?.querySelector("[data-highlighted]")?.scrollIntoView?.({ block: "nearest" });
  }, [index]);

  const isMention = kind === "mention";
  const highlighted = entries[index];
  return (
    <div
      ref={menu}
      className="completion-menu"
      data-side={place?.side ?? "above"}
      data-kind={kind}
      style={place && { [place.side === "above" ? "bottom" : "top"]: place.offset }}
      onMouseDown={(event) => event.preventDefault()}
    >
      <div className="ui-floating">
        <div role="listbox" aria-label={isMention ? "Files" : "Commands"}>
          {entries.map((entry, at) => (
            <div
              key={`${at} ${entry.id}`}
              role="option"
              className="ui-option"
              aria-selected={at === index}
              data-highlighted={at === index || undefined}
              onMouseMove={() => onHighlight(at)}
              onMouseDown={() => onPick(entry)}
            >
              {isMention && <Icon name={isFolder(entry) ? "folder" : "file"} />}
              <span>{isMention ? entry.detail : entry.label}</span>
              <small className="truncate">
                {isMention ? entry.id.split("/").slice(0, -1).join("/") : entry.detail}
              </small>
            </div>
          ))}
        </div>
        <footer>
          <Kbd>Tab</Kbd> to complete
        </footer>
      </div>
      {isMention && place && highlighted && pathTree(highlighted, place)}
    </div>
  );
}
