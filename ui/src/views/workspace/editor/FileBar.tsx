import { type ReactNode, useEffect, useLayoutEffect, useRef, useState } from "react";
import { useProject } from "@/lib/platform/project/store";

/** The path of what is shown, cut from the left until it fits, and the details and controls beside it. */
export function FileBar({ path, children }: { path: string; children?: ReactNode }) {
  const projectName = useProject((state) => state.project?.name || "Project");
  const parts = [projectName, ...path.split("/").filter(Boolean)];
  const row = useRef<HTMLElement>(null);
  const [fit, setFit] = useState({ dropped: 0 });

  useEffect(() => {
    if (!row.current) return;
    const observer = new ResizeObserver(() => setFit({ dropped: 0 }));
    observer.observe(row.current);
    return () => observer.disconnect();
  }, []);

  useLayoutEffect(() => {
    const overflows = row.current && row.current.scrollWidth > row.current.clientWidth;
    if (overflows && fit.dropped < parts.length - 1) setFit({ dropped: fit.dropped + 1 });
  }, [fit, parts.length]);

  const shown = fit.dropped > 0 ? ["…", ...parts.slice(fit.dropped)] : parts;
  return (
    <div className="file-bar">
      <nav ref={row} aria-label="Path" title={parts.join(" / ")}>
        {shown.map((part, index) => (
          <span key={index} aria-current={index === shown.length - 1 ? "page" : undefined}>
            {part}
          </span>
        ))}
      </nav>
      {children}
    </div>
  );
}
