import { type ReactNode, useId, useState } from "react";
import { Button } from "./Button";
import { Checkbox } from "./Checkbox";
import { Icon } from "./Icon";
import type { IconName } from "./icons";
import { Modal } from "./Modal";
import "./tones.css";
import "./ConfirmDialog.css";

export interface ConfirmOptions {
  title: string;
  body: ReactNode;
  confirmLabel: string;
  danger?: boolean;
  icon?: IconName;
  hideCancel?: boolean;
}

interface ConfirmDialogProps extends ConfirmOptions {
  /** Adds a check box, whose state `onConfirm` is given. */
  checkboxLabel?: string;
  busy?: boolean;
  onConfirm(checked: boolean): void;
  onCancel(): void;
}

export function ConfirmDialog({
  title,
  body,
  confirmLabel,
  danger,
  icon,
  hideCancel,
  checkboxLabel,
  busy,
  onConfirm,
  onCancel,
}: ConfirmDialogProps) {
  const [checked, setChecked] = useState(false);
  const bodyId = useId();
  return (
    <Modal
      role="alertdialog"
      label={title}
      aria-describedby={bodyId}
      size="sm"
      className="ui-confirm"
      busy={busy}
      onClose={onCancel}
    >
      <span className="ui-confirm-icon" data-tone={danger ? "danger" : "accent"}>
        <Icon name={icon ?? (danger ? "alert" : "help")} size={22} />
      </span>
      <h2>{title}</h2>
      <div id={bodyId} className="ui-confirm-body">
        {body}
      </div>
      {checkboxLabel && (
        <Checkbox checked={checked} onChange={setChecked}>
          {checkboxLabel}
        </Checkbox>
      )}
      <footer>
        {!hideCancel && (
          <Button variant="ghost" disabled={busy} onClick={onCancel} data-autofocus>
            Cancel
          </Button>
        )}
        <Button
          variant={danger ? "danger" : "primary"}
          busy={busy}
          onClick={() => onConfirm(checked)}
          data-autofocus
        >
          {confirmLabel}
        </Button>
      </footer>
    </Modal>
  );
}
