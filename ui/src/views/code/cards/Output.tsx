import { type ReactNode, useLayoutEffect, useRef } from "react";
import { classNames } from "@/views/ui";

/** A scrolling box that, while `following`, keeps its end in view. */
export function Output({
  following,
  className = "tool-output",
  children,
}: {
  following?: boolean;
  className?: string;
  children: ReactNode;
}) {
  const box = useRef<HTMLDivElement>(null);
  useLayoutEffect(() => {
    if (following && box.current) box.current.scrollTop = box.current.scrollHeight;
  }, [following, children]);
  return (
    <div ref={box} className={classNames(className, "selectable")}>
      {children}
    </div>
  );
}
