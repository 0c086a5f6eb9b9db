import { findChat, setConversationShared } from "@/lib/chat/store";
import { navigation, useNavigation } from "@/lib/platform/navigation";
import { ShareChatDialog } from "./ShareChatDialog";

export function ShownShareDialog() {
  const id = useNavigation((state) => state.shareChatId);
  const chat = id === undefined ? undefined : findChat(id);
  const close = () => navigation.shareChat(undefined);
  return (
    chat && (
      <ShareChatDialog key={chat.id} chat={chat} onSharedChange={setConversationShared} onClose={close} />
    )
  );
}
