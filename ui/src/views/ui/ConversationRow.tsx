import { type ReactNode, useRef, useState } from "react";
import { type RowStatus, STATUS_LABELS } from "@/lib/session/conversations/status";
import {
  askConfirm,
  ContextMenu,
  Icon,
  IconButton,
  type IconName,
  Menu,
  MenuItem,
  MenuSeparator,
} from "@/views/ui";
import { RenameField } from "./RenameField";
import "./sidebar.css";
import "./ConversationRow.css";

/** The menu offers the actions that have a handler. */
interface ConversationRowProps {
  title: string;
  current?: boolean;
  status?: RowStatus;
  unread?: boolean;
  pinned?: boolean;
  shared?: boolean;
  /** Shown after the title. */
  meta?: ReactNode;
  onSelect(): void;
  onRename(title: string): void;
  onDelete(): void;
  onPin?(pinned: boolean): void;
  onShare?(): void;
  onFork?(): void;
  onMarkUnread?(unread: boolean): void;
  onArchive?(): void;
}

export function confirmDeleteConversation(title: string): Promise<boolean> {
  const body = (
    <>
      <strong>{title}</strong> will be removed permanently. This cannot be undone.
    </>
  );
  return askConfirm({
    title: "Delete conversation?",
    body,
    confirmLabel: "Delete",
    icon: "trash",
    danger: true,
  });
}

export function ConversationRow({
  title,
  current,
  status = "idle",
  unread,
  pinned,
  shared,
  meta,
  onPin,
  onMarkUnread,
  ...on
}: ConversationRowProps) {
  const [renaming, setRenaming] = useState(false);
  // A closing menu hands the focus back. What takes the focus itself has to wait until it has.
  const afterClosing = useRef<() => void>(undefined);

  function onMenuClosed(event: Event): void {
    if (!afterClosing.current) return;
    event.preventDefault();
    afterClosing.current();
    afterClosing.current = undefined;
  }

  async function confirmDelete(): Promise<void> {
    if (await confirmDeleteConversation(title)) on.onDelete();
  }

  function item(label: string, icon: IconName, action: (() => void) | undefined) {
    return (
      action && (
        <MenuItem icon={icon} onSelect={() => action()}>
          {label}
        </MenuItem>
      )
    );
  }

  if (renaming) {
    const finish = (renamed: string | undefined) => {
      setRenaming(false);
      if (renamed) on.onRename(renamed);
    };
    return <RenameField title={title} onDone={finish} />;
  }

  const items = (
    <>
      {item("Rename", "pencil", () => (afterClosing.current = () => setRenaming(true)))}
      {item(pinned ? "Unpin" : "Pin", pinned ? "pin-off" : "pin", onPin && (() => onPin(!pinned)))}
      {item("Share", "share", on.onShare)}
      {item("Fork", "fork", on.onFork)}
      {item(
        unread ? "Mark as read" : "Mark as unread",
        unread ? "mail-open" : "mail",
        onMarkUnread && (() => onMarkUnread(!unread)),
      )}
      {item("Archive", "archive", on.onArchive)}
      <MenuSeparator />
      <MenuItem icon="trash" danger onSelect={() => (afterClosing.current = confirmDelete)}>
        Delete
      </MenuItem>
    </>
  );
  const statusLabel = status === "stopped" ? undefined : STATUS_LABELS[status];
  const menuButton = (
    <IconButton
      icon="more"
      size="sm"
      label={`Actions for ${title}`}
      tooltip=""
      className="sidebar-action"
      data-quiet
    />
  );

  return (
    <ContextMenu items={items} onCloseAutoFocus={onMenuClosed}>
      <div
        className="sidebar-row conversation-row"
        data-current={current || undefined}
        data-unread={unread || undefined}
      >
        <button
          type="button"
          className="sidebar-button"
          aria-current={current || undefined}
          onClick={on.onSelect}
        >
          <span className="truncate">{title}</span>
          {meta}
          {shared && <Icon name="globe" size={12} label="Shared with a public link" />}
          {pinned && <Icon name="pin" size={12} label="Pinned" />}
          {statusLabel && (
            <span
              role="img"
              className="status-dot"
              data-status={status}
              aria-label={statusLabel}
              data-tooltip={statusLabel}
            />
          )}
        </button>
        <Menu trigger={menuButton} onCloseAutoFocus={onMenuClosed}>
          {items}
        </Menu>
      </div>
    </ContextMenu>
  );
}
