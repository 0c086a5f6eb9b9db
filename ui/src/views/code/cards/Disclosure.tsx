import { type ReactNode, useState } from "react";
import { Icon } from "@/views/ui";
import "./cards.css";

interface DisclosureProps {
  head: ReactNode;
  title?: string;
  /** Holds until the user toggles. */
  openByDefault?: boolean;
  /** Text marks for closed and open, in place of the chevron. */
  marks?: readonly [closed: string, open: string];
  /** Without content the line does not expand. */
  children?: ReactNode;
}

/** A quiet line of the transcript that opens to show more. */
export function Disclosure({ head, title, openByDefault = false, marks, children }: DisclosureProps) {
  const [choice, setChoice] = useState<boolean>();
  const open = choice ?? openByDefault;
  if (!children)
    return (
      <div className="step-line" title={title}>
        {head}
      </div>
    );
  return (
    <div>
      <button type="button" className="step-line" aria-expanded={open} onClick={() => setChoice(!open)}>
        {head}
        {marks ? (
          <span className="step-mark" aria-hidden>
            {marks[open ? 1 : 0]}
          </span>
        ) : (
          <Icon name="chev-r" size={12} className="step-chevron" />
        )}
      </button>
      {open && <div className="step-body">{children}</div>}
    </div>
  );
}
