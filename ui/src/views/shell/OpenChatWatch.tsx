import { useEffect } from "react";
import { useChats } from "@/lib/chat/store/state";

/** Tells the shell, which loads before the chats, whether a chat is open. */
export function OpenChatWatch({ onChange }: { onChange(open: boolean): void }) {
  const open = useChats((state) => state.active !== undefined);
  useEffect(() => onChange(open), [open, onChange]);
  return null;
}
