import { addToast } from "@/lib/base/toasts";

export async function copyWithToast(text: string): Promise<void> {
  try {
    await navigator.clipboard.writeText(text);
    addToast({ type: "success", title: "Copied" });
  } catch {
    addToast({ type: "danger", title: "Could not copy" });
  }
}
