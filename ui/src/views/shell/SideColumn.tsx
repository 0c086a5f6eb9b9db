import { type ReactNode, useRef } from "react";
import { expandedPanels, navigation, type Panel, useNavigation } from "@/lib/platform/navigation";
import { isTextField, ResizeHandle, useEscape } from "@/views/ui";
import { adoptShownWidths, useAdoptedWidth, widestInRow } from "./column-room";
import { Hosted } from "./Hosted";
import type { Slot } from "./hosted-views";
import { useEver } from "./use-ever";
import { useStoredSize } from "./use-stored-size";
import "./SideColumn.css";

const MIN_WIDTH = 280;
const MAX_WINDOW_SHARE = 0.7;
const MIN_PANEL_HEIGHT = 120;
const DEFAULT_LOWER_HEIGHT = 260;

export interface ColumnPanel {
  name: Panel;
  /** The views that can fill the panel, and the one that does now, if it is open. */
  slots: Slot[];
  shown: Slot | undefined;
}

interface SideColumnProps {
  name: "work" | "tools" | "status";
  defaultWidth: number;
  upper: ColumnPanel;
  lower: ColumnPanel;
  mirrored: boolean;
  /** Takes the width that the others leave, in place of its own. */
  fills?: boolean;
  /** Out of sight while the window has no room for it; its panels stay open. */
  folded?: boolean;
}

function KeptView({ slot, shown }: { slot: Slot; shown: boolean }) {
  if (!useEver(shown)) return null;
  return (
    <div className="side-view" hidden={!shown}>
      <Hosted slot={slot} />
    </div>
  );
}

function viewsOf({ slots, shown }: ColumnPanel): ReactNode {
  return slots.map((slot) => <KeptView key={slot} slot={slot} shown={slot === shown} />);
}

/** A column beside the conversation, with an upper and a lower panel that share its height. */
export function SideColumn({ name, defaultWidth, upper, lower, mirrored, fills, folded }: SideColumnProps) {
  const column = useRef<HTMLElement>(null);
  const [width = defaultWidth, setWidth] = useStoredSize(`zuvo.col.${name}.w`);
  const [height = DEFAULT_LOWER_HEIGHT, setHeight] = useStoredSize(`zuvo.col.${name}.h`);
  const open = [upper, lower].filter((panel) => panel.shown);
  const expanded = useNavigation((state) =>
    expandedPanels(state).findLast((panel) => open.some((other) => other.name === panel)),
  );
  const visible = open.filter((panel) => !expanded || panel.name === expanded);
  const split = visible.length === 2;
  useAdoptedWidth(column, !fills && !folded && open.length > 0, setWidth);

  useEscape(expanded !== undefined, ({ target }) => {
    if (!expanded || isTextField(target)) return false;
    navigation.setExpanded(expanded, false);
  });

  return (
    <section
      ref={column}
      className="side-column"
      hidden={open.length === 0 || folded}
      data-column={name}
      data-fills={fills || undefined}
      style={fills ? undefined : { width }}
    >
      {!fills && (
        <ResizeHandle
          label={`Resize the ${name} column`}
          edge={mirrored ? "right" : "left"}
          size={width}
          min={MIN_WIDTH}
          max={() => widestInRow(column.current, MIN_WIDTH, window.innerWidth * MAX_WINDOW_SHARE)}
          onResize={setWidth}
          onReset={() => setWidth()}
          onStart={adoptShownWidths}
        />
      )}
      <div className="side-panel" hidden={!visible.includes(upper)}>
        {viewsOf(upper)}
      </div>
      <div
        className="side-panel"
        hidden={!visible.includes(lower)}
        data-split={split || undefined}
        style={split ? { height } : undefined}
      >
        {split && (
          <ResizeHandle
            label={`Resize the panels of the ${name} column`}
            edge="top"
            size={height}
            min={MIN_PANEL_HEIGHT}
            max={() => (column.current?.clientHeight ?? 0) - MIN_PANEL_HEIGHT}
            onResize={setHeight}
            onReset={() => setHeight()}
          />
        )}
        {viewsOf(lower)}
      </div>
    </section>
  );
}
