import { createRoot } from "react-dom/client";
import { ConfirmDialog, type ConfirmOptions } from "./ConfirmDialog";

export const LOGOUT_CONFIRM: ConfirmOptions = {
  title: "Log out?",
  body: "You will need to sign in again to use your account.",
  confirmLabel: "Log out",
  icon: "logout",
  danger: true,
};

/** Asks in a dialog of its own, from anywhere. Resolves true when the user confirms. */
export function askConfirm(options: ConfirmOptions): Promise<boolean> {
  return new Promise((resolve) => {
    const root = createRoot(document.createElement("div"));
    const answer = (confirmed: boolean) => () => {
      root.unmount();
      resolve(confirmed);
    };
    root.render(<ConfirmDialog {...options} onConfirm={answer(true)} onCancel={answer(false)} />);
  });
}
