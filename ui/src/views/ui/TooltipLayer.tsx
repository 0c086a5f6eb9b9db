import { useEffect, useLayoutEffect, useRef, useState } from "react";
import { BUBBLE_CLASS } from "./bubble";
import { classNames } from "./class-names";
import { Kbd } from "./Kbd";
import { placeTip, type Tip, watchTooltips } from "./tooltip-watch";
import "./TooltipLayer.css";

/** The page's one tooltip bubble, for every `Tooltip` and for every element that has a `title`. */
export function TooltipLayer() {
  const [tip, setTip] = useState<Tip>();
  const bubble = useRef<HTMLDivElement>(null);

  useEffect(() => watchTooltips(setTip), []);
  useLayoutEffect(() => {
    if (!tip || !bubble.current) return;
    const view = { width: window.innerWidth, height: window.innerHeight };
    const { left, top } = placeTip(tip, bubble.current.getBoundingClientRect(), view);
    bubble.current.style.translate = `${Math.round(left)}px ${Math.round(top)}px`;
  }, [tip]);

  if (!tip) return null;
  return (
    <div ref={bubble} role="tooltip" className={classNames(BUBBLE_CLASS, "ui-tooltip")}>
      {tip.label}
      {tip.shortcut && <Kbd>{tip.shortcut}</Kbd>}
    </div>
  );
}
