import { useEffect, useState } from "react";
import { navigation, useNavigation } from "@/lib/platform/navigation";
import { ChatVoiceHost } from "@/lib/chat/voice/chat-host";
import { useChats } from "@/lib/chat/store";
import { VoiceModeOverlay } from "./VoiceModeOverlay";

const close = () => navigation.setVoiceOpen(false);

/** Voice mode for the open chat. It ends when the user goes elsewhere, so no microphone is left open unseen. */
function VoiceSession() {
  const [host] = useState(() => new ChatVoiceHost());
  const openChatId = useChats(({ active }) => active?.id);
  const area = useNavigation((state) => state.area);
  useEffect(() => {
    if (area !== "chat" || openChatId !== host.chatId) close();
  }, [area, openChatId, host]);
  return <VoiceModeOverlay host={host} onClose={close} />;
}

/** Stays in the page once loaded; each opening is a session of its own, and closing ends it. */
export function ChatVoice() {
  const isOpen = useNavigation((state) => state.voiceOpen);
  return isOpen && <VoiceSession />;
}
