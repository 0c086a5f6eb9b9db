import type { FormEvent, ReactNode } from "react";
import { Button } from "./Button";
import { IconButton } from "./IconButton";
import { Modal, type ModalProps } from "./Modal";
import "./Dialog.css";

interface DialogProps extends Omit<ModalProps, "label" | "onSubmit"> {
  title: string;
  /** The dialog's name for assistive technology, when the title reads as a question. */
  label?: string;
  description?: ReactNode;
  /** Controls before and after the title. */
  leading?: ReactNode;
  actions?: ReactNode;
  /** The row of buttons at the foot, the main one last. */
  footer?: ReactNode;
  /** Makes the body and the footer a form, sent by Enter or by a button of the type "submit". */
  onSubmit?(): void;
  /** The close control reads "Close", as do the worded buttons beside it, instead of showing a cross. */
  closeInWords?: boolean;
}

export function Dialog({
  title,
  label = title,
  description,
  leading,
  actions,
  footer,
  onSubmit,
  closeInWords,
  children,
  ...modal
}: DialogProps) {
  const Content = onSubmit ? "form" : "div";

  function submit(event: FormEvent): void {
    event.preventDefault();
    // Events bubble through portals, and would reach the form of the view that opened the dialog.
    event.stopPropagation();
    onSubmit?.();
  }

  return (
    <Modal label={label} {...modal}>
      <header className="ui-dialog-header">
        {leading}
        <h2 className="truncate">{title}</h2>
        {actions}
        {closeInWords ? (
          <Button size="sm" disabled={modal.busy} onClick={modal.onClose}>
            Close
          </Button>
        ) : (
          <IconButton icon="x" label="Close" disabled={modal.busy} onClick={modal.onClose} />
        )}
      </header>
      {description && <p className="ui-dialog-description">{description}</p>}
      <Content className="ui-dialog-content" onSubmit={submit}>
        {children && <div className="ui-dialog-body">{children}</div>}
        {footer && <footer className="ui-dialog-footer">{footer}</footer>}
      </Content>
    </Modal>
  );
}
