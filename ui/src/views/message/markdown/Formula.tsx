import { useLayoutEffect, useRef } from "react";
import { lazyModule } from "./lazy-module";

const useTypesetter = lazyModule(() => import("./typesetter"));

export function Formula({ latex, display = false }: { latex: string; display?: boolean }) {
  const typesetter = useTypesetter();
  const holder = useRef<HTMLSpanElement>(null);
  useLayoutEffect(() => {
    if (!holder.current) return;
    holder.current.textContent = latex;
    typesetter?.render(latex, holder.current, { displayMode: display, throwOnError: false, strict: false });
  }, [typesetter, latex, display]);
  return <span ref={holder} className={display ? "markdown-formula" : undefined} />;
}
