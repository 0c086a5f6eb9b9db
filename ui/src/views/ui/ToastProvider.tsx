import { createContext, type ReactNode, useContext } from "react";
import { addToast, dismissToast, useToasts } from "@/lib/base/toasts";
import { Icon } from "./Icon";
import { IconButton } from "./IconButton";
import { TONE_ICONS } from "./Notice";
import "./ToastProvider.css";

const TOAST_ACTIONS = { addToast };
const ToastContext = createContext<typeof TOAST_ACTIONS | undefined>(undefined);

export function useToast(): typeof TOAST_ACTIONS {
  const actions = useContext(ToastContext);
  if (!actions) throw new Error("useToast must be used within ToastProvider");
  return actions;
}

export function ToastProvider({ children }: { children: ReactNode }) {
  const toasts = useToasts((state) => state.toasts);
  return (
    <ToastContext value={TOAST_ACTIONS}>
      {children}
      <div className="ui-toasts" aria-live="polite" data-above-modals>
        {toasts.map(({ id, title, description, type = "default" }) => {
          const tone = type === "default" ? "neutral" : type;
          return (
            <div key={id} className="ui-toast" data-tone={tone}>
              <Icon name={TONE_ICONS[tone]} size={16} />
              <div className="ui-toast-text selectable">
                <strong>{title}</strong>
                {description && <p>{description}</p>}
              </div>
              <IconButton icon="x" size="sm" label="Dismiss" onClick={() => dismissToast(id)} />
            </div>
          );
        })}
      </div>
    </ToastContext>
  );
}
