import type { ReactNode } from "react";
import type { MessageImage } from "@/lib/base/images";
import { IconButton, Notice } from "@/views/ui";
import { ImageGrid } from "./images/ImageGrid";
import { ImagePlaceholder } from "./images/ImagePlaceholder";
import { WebPictures } from "./images/WebPictures";
import { Markdown } from "./markdown/Markdown";
import { MessageMeta, type MessageUsage } from "./MessageMeta";
import "./message.css";

export interface AssistantMessageProps {
  text: string;
  /** What Copy takes, when the reply holds more than its shown text. */
  copyText?: string;
  at?: number;
  model?: { name: string; color?: string; logoUrl?: string };
  usage?: MessageUsage;
  images?: readonly MessageImage[];
  streaming?: boolean;
  /** False hides the "Thinking" mark of a reply that has no text yet. */
  showThinking?: boolean;
  /** The text is the provider's error. */
  providerError?: boolean;
  imageGenerating?: boolean;
  /** The newest reply always shows its actions. */
  latest?: boolean;
  actionsDisabled?: boolean;
  onRetry?(): void;
  /** What the reply is busy with, shown above its text. */
  status?: ReactNode;
  /** Documents, code runs and files, shown below its text. */
  children?: ReactNode;
}

/** A reply that is one text, as in the chat area. */
export function AssistantMessage({
  text,
  model,
  images = [],
  streaming = false,
  showThinking = true,
  ...props
}: AssistantMessageProps) {
  const thinking = streaming && !text && showThinking && !props.imageGenerating;
  const generated = images.filter((image) => image.kind !== "found");
  const found = images.filter((image) => image.kind === "found");
  const hasMeta =
    !props.imageGenerating &&
    !(streaming && images.length > 0) &&
    Boolean(text || images.length || props.children);
  return (
    <article className="message" data-sender="assistant" data-latest={props.latest}>
      {model && !thinking && (
        <header className="message-model" style={{ color: model.color }}>
          {model.logoUrl && (
            <img src={model.logoUrl} alt="" onError={(event) => (event.currentTarget.hidden = true)} />
          )}
          {model.name}
        </header>
      )}
      {props.status}
      {thinking && (
        <div className="message-thinking live-status" role="status">
          Thinking
        </div>
      )}
      {text &&
        (props.providerError ? (
          <Notice tone="danger" className="selectable">
            {text}
          </Notice>
        ) : (
          <Markdown text={text} streaming={streaming} />
        ))}
      {props.imageGenerating && <ImagePlaceholder />}
      {generated.length > 0 && <ImageGrid images={generated} />}
      {found.length > 0 && !streaming && <WebPictures images={found} />}
      {props.children}
      {hasMeta && (
        <MessageMeta
          modelName={model?.name}
          at={props.at}
          usage={props.usage}
          text={props.copyText ?? text}
          feedback
        >
          {props.onRetry && (
            <IconButton
              size="sm"
              icon="refresh"
              label="Retry"
              disabled={props.actionsDisabled}
              onClick={props.onRetry}
            />
          )}
        </MessageMeta>
      )}
    </article>
  );
}
