import { describeThrown } from "@/lib/errors";
import { addToast } from "@/lib/toasts";
import { askConfirm } from "@/views/ui";

/** Does the work, and reports its failure in a toast with this title. */
export async function attempt(failureTitle: string, work: () => Promise<unknown>): Promise<void> {
  try {
    await work();
  } catch (thrown) {
    addToast({ type: "danger", title: failureTitle, description: describeThrown(thrown) });
  }
}

export const confirmDanger = (title: string, body: string, confirmLabel: string) =>
  askConfirm({ title, body, confirmLabel, danger: true });
