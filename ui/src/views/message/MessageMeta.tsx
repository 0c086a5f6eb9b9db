import { type ReactNode, useState } from "react";
import { dateAndTime } from "@/lib/base/moments";
import { IconButton, useCopy } from "@/views/ui";

export interface MessageUsage {
  label: string;
  /** A longer form, shown on hover. */
  title?: string;
  rows?: { label: string; value: string }[];
}

interface MessageMetaProps {
  modelName?: string;
  at?: number;
  usage?: MessageUsage;
  /** A function spares a long reply from being cleaned until it is copied. */
  text: string | (() => string);
  /** Offers the two feedback buttons. */
  feedback?: boolean;
  /** Further actions. */
  children?: ReactNode;
}

export function MessageMeta({ modelName, at, usage, text, feedback, children }: MessageMetaProps) {
  const { copied, copy } = useCopy(1600);
  const [rating, setRating] = useState<"good" | "bad">();
  const rate = (choice: typeof rating) => ({
    pressed: rating === choice,
    onClick: () => setRating(rating === choice ? undefined : choice),
  });
  return (
    <div className="message-meta">
      <div className="message-actions">
        <IconButton
          size="sm"
          icon={copied ? "check" : "copy"}
          label={copied ? "Copied" : "Copy"}
          disabled={!text}
          onClick={() => copy(typeof text === "string" ? text : text())}
        />
        {feedback && <IconButton size="sm" icon="thumbs-up" label="Good response" {...rate("good")} />}
        {feedback && <IconButton size="sm" icon="thumbs-down" label="Bad response" {...rate("bad")} />}
        {children}
      </div>
      <span className="truncate">{[modelName, at && dateAndTime(at)].filter(Boolean).join(" · ")}</span>
      {usage && (
        <span
          className="message-usage"
          title={usage.rows ? undefined : usage.title}
          tabIndex={usage.rows && 0}
        >
          {usage.label}
          {usage.rows && (
            <dl role="tooltip">
              {usage.rows.map((row) => (
                <div key={row.label}>
                  <dt>{row.label}</dt>
                  <dd>{row.value}</dd>
                </div>
              ))}
            </dl>
          )}
        </span>
      )}
    </div>
  );
}
