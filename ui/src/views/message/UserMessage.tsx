import { Icon } from "@/views/ui";
import { EditButton } from "./EditButton";
import { useImageViewer } from "./images/use-image-viewer";
import { MessageEditor } from "./MessageEditor";
import { MessageMeta } from "./MessageMeta";
import { UserText } from "./UserText";
import "./message.css";

export interface UserMessageProps {
  text: string;
  at?: number;
  /** Those with a `dataUrl` are pictures. */
  attachments?: readonly { name: string; dataUrl?: string }[];
  fileChip?: string;
  actionsDisabled?: boolean;
  /** Given while the message is being edited. */
  editing?: { onSave(text: string): unknown; onCancel(): void };
  onEdit?(): void;
}

export function UserMessage({
  text,
  at,
  attachments = [],
  fileChip,
  actionsDisabled,
  editing,
  onEdit,
}: UserMessageProps) {
  const pictures = attachments.filter((file) => file.dataUrl);
  const fileNames = [
    ...attachments.filter((file) => !file.dataUrl).map((file) => file.name),
    ...(fileChip ? [fileChip] : []),
  ];
  const { show, viewer } = useImageViewer(pictures.map(({ name, dataUrl }) => ({ dataUrl, caption: name })));
  return (
    <article className="message" data-sender="user">
      <div className="message-attachments">
        {pictures.map((picture, index) => (
          <button key={index} type="button" aria-label={`Preview ${picture.name}`} onClick={show(index)}>
            <img src={picture.dataUrl} alt="" />
          </button>
        ))}
        {fileNames.map((name, index) => (
          <span key={index} className="message-file">
            <Icon name="file" size={12} />
            {name}
          </span>
        ))}
      </div>
      {editing ? <MessageEditor text={text} {...editing} /> : text && <UserText text={text} />}
      {!editing && (
        <MessageMeta at={at} text={text}>
          {onEdit && <EditButton disabled={actionsDisabled} onEdit={onEdit} />}
        </MessageMeta>
      )}
      {viewer}
    </article>
  );
}
