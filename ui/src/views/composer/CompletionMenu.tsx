import { useLayoutEffect, useRef, useState } from "react";
import type { MenuEntry, Trigger } from "@/lib/composer/triggers";
import { Icon, Kbd } from "@/views/ui";
import "./CompletionMenu.css";

const ROOM_NEEDED = 240;

interface CompletionMenuProps {
  kind: Trigger["kind"];
  entries: MenuEntry[];
  index: number;
  onHighlight(index: number): void;
  onPick(entry: MenuEntry): void;
}

const isFolder = (entry: MenuEntry) => entry.detail?.endsWith("/");

function pathTree(entry: MenuEntry) {
  const all = entry.id.split("/");
  const segments = all.length > 5 ? [all[0], "…", ...all.slice(-3)] : all;
  return (
    <div className="ui-floating completion-tree" aria-hidden>
      {segments.map((segment, depth) => (
        <div key={depth} style={{ paddingLeft: depth * 12 }}>
          <Icon name={depth < segments.length - 1 || isFolder(entry) ? "folder" : "file"} />
          <span className="truncate">{segment}</span>
        </div>
      ))}
    </div>
  );
}

export function CompletionMenu({ kind, entries, index, onHighlight, onPick }: CompletionMenuProps) {
  const menu = useRef<HTMLDivElement>(null);
  const [side, setSide] = useState("above");
  useLayoutEffect(() => {
    if ((menu.current?.parentElement?.getBoundingClientRect().top ?? 0) < ROOM_NEEDED) setSide("below");
  }, []);
  useLayoutEffect(() => {
    menu.current?.querySelector("[data-highlighted]")?.scrollIntoView?.({ block: "nearest" });
  }, [index]);

  const isMention = kind === "mention";
  const highlighted = entries[index];
  return (
    <div
      ref={menu}
      className="completion-menu"
      data-side={side}
      data-kind={kind}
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
      {isMention && highlighted?.id.includes("/") && pathTree(highlighted)}
    </div>
  );
}
