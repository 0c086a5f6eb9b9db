import { create } from "zustand";
import { asTexts } from "@/lib/base/json";
import { readStoredJson, writeStoredJson } from "@/lib/base/storage";

const KEY = "zuvo_chat_unread_v1";
const LIMIT = 200;

export const useUnreadChats = create(() => ({ ids: asTexts(readStoredJson(KEY)) }));

export function setChatUnread(id: string, unread: boolean): void {
  const current = useUnreadChats.getState().ids;
  if (current.includes(id) === unread) return;
  const ids = unread ? [...current, id].slice(-LIMIT) : current.filter((other) => other !== id);
  useUnreadChats.setState({ ids });
  writeStoredJson(KEY, ids);
}
