import { useState } from "react";
import { readStoredNumber, writeStored } from "@/lib/base/storage";

/** A size in pixels that the user chose, kept across restarts. Setting nothing forgets it. */
export function useStoredSize(key: string): [number | undefined, (size?: number) => void] {
  const [size, setSize] = useState(() => readStoredNumber(key));
  function choose(next?: number): void {
    setSize(next);
    writeStored(key, next?.toString());
  }
  return [size, choose];
}
