import type { ReactNode } from "react";
import type { IconName } from "@/views/ui";

/** What one step of the new-project dialog puts into the dialog's frame. */
export interface ProjectSource {
  icon: IconName;
  title: string;
  description: string;
  body: ReactNode;
  submitLabel: string;
  /** Absent while the form is not ready to be sent. */
  submit?: () => void;
  /** Takes the place of "Cancel". */
  back?: { label: string; go(): void };
}

export type Busy = "picking" | "creating" | "cloning";

/** What the frame offers its steps. */
export interface DialogWork {
  busy: Busy | undefined;
  /** Runs `steps` with the dialog busy, and shows a failure in its error line. */
  attempt(busy: Busy, failure: string, steps: () => Promise<void>): void;
  clearError(): void;
  close(): void;
}
