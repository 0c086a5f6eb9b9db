import { useChats } from "@/lib/chat/store";
import { ChatPane } from "./ChatPane";

export function ShownChat() {
  const chat = useChats((state) => state.active);
  return chat && <ChatPane key={chat.id} chat={chat} />;
}
