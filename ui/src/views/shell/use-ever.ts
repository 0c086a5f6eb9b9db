import { useState } from "react";

/** Whether `condition` has ever held: for a view that loads on first use and stays mounted afterwards. */
export function useEver(condition: boolean): boolean {
  const [held, setHeld] = useState(condition);
  if (condition && !held) setHeld(true);
  return held || condition;
}
