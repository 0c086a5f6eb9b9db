import type { ReactNode } from "react";
import { Button, Dialog, useAction } from "@/views/ui";
import { reportFailure } from "./attempt";
import { Problem } from "./Loaded";

interface FormDialogProps {
  title: string;
  label?: string;
  description?: ReactNode;
  size?: "md" | "lg";
  submitLabel: string;
  busyLabel?: string;
  cancelLabel?: string;
  valid?: boolean;
  failureText?: string;
  /** A failure shows as a toast with this title instead of in the dialog. */
  failureToast?: string;
  /** Shown at the start of the footer. */
  aside?: ReactNode;
  /** The dialog closes when this resolves. When it rejects, the reason shows and what was typed stays. */
  onSubmit(): Promise<unknown>;
  onClose(): void;
  /** As a function, it shows the failure itself, for example under the field it concerns. */
  children: ReactNode | ((state: { failure?: string; busy: boolean }) => ReactNode);
}

export function FormDialog({
  submitLabel,
  busyLabel,
  cancelLabel = "Cancel",
  valid = true,
  failureText,
  failureToast,
  aside,
  onSubmit,
  children,
  ...dialog
}: FormDialogProps) {
  const { busy, error, setError, run } = useAction(failureText);
  const toast =
    failureToast === undefined ? undefined : (thrown: unknown) => reportFailure(failureToast, thrown);
  const submit = () => valid && !busy && run(() => onSubmit().then(dialog.onClose, toast));
  return (
    <Dialog
      {...dialog}
      busy={busy}
      onSubmit={submit}
      onInput={() => setError(undefined)}
      footer={
        <>
          {aside && <div className="st-grow">{aside}</div>}
          <Button disabled={busy} onClick={dialog.onClose}>
            {cancelLabel}
          </Button>
          <Button type="submit" variant="primary" busy={busy} disabled={!valid}>
            {(busy && busyLabel) || submitLabel}
          </Button>
        </>
      }
    >
      {typeof children === "function" ? (
        children({ failure: error, busy })
      ) : (
        <>
          {children}
          <Problem text={error} />
        </>
      )}
    </Dialog>
  );
}
