import { create } from "zustand";

const TOAST_LIFE_MS = 5000;

export interface ToastOptions {
  title: string;
  description?: string;
  type?: "default" | "success" | "warning" | "danger" | "info";
}

export const useToasts = create<{ toasts: (ToastOptions & { id: string })[] }>(() => ({ toasts: [] }));

export function dismissToast(id: string): void {
  useToasts.setState(({ toasts }) => ({ toasts: toasts.filter((toast) => toast.id !== id) }));
}

/** Shows a passing message. Views and stores may both call it. */
export function addToast(options: ToastOptions): void {
  const id = crypto.randomUUID();
  useToasts.setState(({ toasts }) => ({ toasts: [...toasts, { ...options, id }] }));
  setTimeout(() => dismissToast(id), TOAST_LIFE_MS);
}
