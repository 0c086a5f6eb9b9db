import { type KeyboardEvent, type PointerEvent, useEffect, useEffectEvent, useRef, useState } from "react";
import type { Attachment } from "@/lib/composer/attachments/kinds";
import {
  hasLostFiles,
  messageQueue,
  type QueuedMessage,
  useMessageQueues,
  waitsForUser,
} from "@/lib/composer/queue";
import { isComposing } from "@/views/message";
import { Button, Icon, IconButton, TextArea } from "@/views/ui";
import "./QueueList.css";

const SEND_DELAY_MS = 400;

interface QueueListProps {
  conversationId: string;
  /** A run is active. */
  busy: boolean;
  /** Something needs the user's attention before the next message may go. */
  blocked: boolean;
  /** The conversation is shown. Behind another area, its queue pauses. */
  inSight: boolean;
  send(text: string, files: Attachment[]): Promise<boolean>;
}

/** Shows the waiting messages, and sends each when its turn has come. */
export function QueueList({ conversationId, busy, blocked, inSight, send }: QueueListProps) {
  const queue = useMessageQueues((queues) => queues[conversationId]);
  const list = useRef<HTMLOListElement>(null);
  const [editing, setEditing] = useState<{ id: string; text: string }>();
  const [draggedId, setDraggedId] = useState<string>();
  const waiting = queue !== undefined && !busy && waitsForUser(queue, blocked);
  const isDue = queue !== undefined && !busy && !waiting && !editing && !draggedId;

  const sendNext = () => messageQueue.sendNext(conversationId, send);
  const onDue = useEffectEvent(sendNext);
  useEffect(() => {
    if (!isDue) return;
    const timer = setTimeout(() => onDue(), SEND_DELAY_MS);
    return () => clearTimeout(timer);
  }, [isDue, queue]);
  useEffect(() => () => messageQueue.pause(conversationId), [conversationId]);
  useEffect(() => void (inSight || messageQueue.pause(conversationId)), [conversationId, inSight]);

  useEffect(() => {
    if (!draggedId) return;
    // On the window, since a row loses its pointer capture when it moves in the list.
    const dragging = new AbortController();
    const follow = ({ clientY }: globalThis.PointerEvent) => {
      const above = [...(list.current?.children ?? [])].filter(
        (row) => row.getBoundingClientRect().bottom < clientY,
      );
      messageQueue.move(conversationId, draggedId, above.length);
    };
    window.addEventListener("pointermove", follow, dragging);
    for (const end of ["pointerup", "pointercancel"])
      window.addEventListener(end, () => setDraggedId(undefined), dragging);
    return () => dragging.abort();
  }, [conversationId, draggedId]);
  if (!queue) return null;

  function save() {
    if (editing) messageQueue.edit(conversationId, editing.id, editing.text);
    setEditing(undefined);
  }

  function onEditorKey(event: KeyboardEvent) {
    const saves = event.key === "Enter" && !event.shiftKey;
    if (isComposing(event.nativeEvent) || (!saves && event.key !== "Escape")) return;
    event.preventDefault();
    if (saves) save();
    else setEditing(undefined);
  }

  function row(item: QueuedMessage, index: number) {
    const isEdited = editing?.id === item.id;
    const onHandleKey = (event: KeyboardEvent) => {
      if (event.key !== "ArrowUp" && event.key !== "ArrowDown") return;
      event.preventDefault();
      messageQueue.move(conversationId, item.id, index + (event.key === "ArrowUp" ? -1 : 1));
    };
    const startDrag = ({ button }: PointerEvent) => button === 0 && setDraggedId(item.id);
    return (
      <li key={item.id} data-dragged={draggedId === item.id}>
        <button
          type="button"
          className="queue-handle"
          aria-label={`Reorder message ${index + 1} (drag, or use the arrow keys)`}
          onKeyDown={onHandleKey}
          onPointerDown={startDrag}
        >
          <Icon name="dots" />
        </button>
        {isEdited ? (
          <TextArea
            autoFocus
            aria-label="Edit queued message"
            rows={Math.min(4, editing.text.split("\n").length)}
            value={editing.text}
            onChange={(event) => setEditing({ id: item.id, text: event.target.value })}
            onKeyDown={onEditorKey}
            onBlur={save}
          />
        ) : (
          <span className="truncate" title={item.text}>
            {item.text}
          </span>
        )}
        {item.files && (
          <small className="truncate">
            {hasLostFiles(item)
              ? "Files were not kept: remove and attach again"
              : item.files.names.join(", ")}
          </small>
        )}
        <IconButton
          size="sm"
          icon={isEdited ? "check" : "pencil"}
          label={isEdited ? "Save message" : "Edit message in queue"}
          onMouseDown={(event) => isEdited && event.preventDefault()}
          onClick={() => (isEdited ? save() : setEditing(item))}
        />
        <IconButton
          size="sm"
          icon="x"
          label="Remove from queue"
          onClick={() => messageQueue.remove(conversationId, item.id)}
        />
      </li>
    );
  }

  return (
    <section className="queue" aria-label="Queued messages">
      <header>
        {queue.items.length} queued · {waiting ? "paused" : "sends after this reply"}
        {waiting && (
          <Button size="sm" onClick={sendNext}>
            Send next
          </Button>
        )}
      </header>
      <ol ref={list}>{queue.items.map(row)}</ol>
    </section>
  );
}
