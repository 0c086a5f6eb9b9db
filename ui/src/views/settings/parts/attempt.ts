import { failureText } from "@/lib/platform/errors";
import { addToast } from "@/lib/base/toasts";
import { askConfirm } from "@/views/ui";

export const reportFailure = (failureTitle: string, thrown: unknown) =>
  addToast({ type: "danger", title: failureTitle, description: failureText(thrown) });

/** Does the work, and reports its failure in a toast with this title. */
export async function attempt(failureTitle: string, work: () => Promise<unknown>): Promise<void> {
  try {
    await work();
  } catch (thrown) {
    reportFailure(failureTitle, thrown);
  }
}

export const confirmDanger = (title: string, body: string, confirmLabel: string) =>
  askConfirm({ title, body, confirmLabel, danger: true });
