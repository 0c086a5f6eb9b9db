import { type ReactNode, useEffect, useRef } from "react";
import { ErrorState, LoadingState, Notice } from "@/views/ui";
import type { Async } from "./use-async";

interface LoadedProps<Data> {
  from: Async<Data>;
  label?: string;
  children(data: Data): ReactNode;
}

/** Shows the data once it is known; until then, that it is loading or why it could not be. */
export function Loaded<Data>({ from, label, children }: LoadedProps<Data>) {
  if (from.data !== undefined) return children(from.data);
  if (from.error && !from.loading) return <ErrorState message={from.error} onRetry={from.reload} />;
  return <LoadingState label={label} />;
}

export function Problem({ text }: { text: string | undefined }) {
  const notice = useRef<HTMLDivElement>(null);
  const shownBefore = useRef(text);
  // A problem that an action brings up, under a form taller than its dialog, is scrolled into view; one that
  // was there from the start is left where it is.
  useEffect(() => {
    if (text && text !== shownBefore.current) notice.current?.scrollIntoView({ block: "nearest" });
    shownBefore.current = text;
  }, [text]);
  return text ? (
    <Notice ref={notice} tone="danger">
      {text}
    </Notice>
  ) : null;
}
