import { useEffect, useState } from "react";

/** A flag that falls by itself, for a passing "Saved". */
export function useFlash(lifeMs: number) {
  const [shown, setShown] = useState(false);
  useEffect(() => {
    if (!shown) return;
    const timer = setTimeout(() => setShown(false), lifeMs);
    return () => clearTimeout(timer);
  }, [shown, lifeMs]);
  return [shown, setShown] as const;
}
