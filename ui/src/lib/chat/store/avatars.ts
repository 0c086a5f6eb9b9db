import { create } from "zustand";
import { isSignedIn, serviceJson } from "@/lib/platform/cloud";
import { describeThrown } from "@/lib/platform/errors";
import { asRecord, asText } from "@/lib/base/json";
import { readStoredJson, writeStoredJson } from "@/lib/base/storage";

const CHAT_AVATARS_KEY = "zuvo_chat_avatar_v1";

export interface Avatar {
  id: string;
  name: string;
  description?: string | null;
  category?: string | null;
  popularity?: number;
  /** "organization" for the organization's own. */
  source?: string;
  color?: string | null;
  imageUrl?: string | null;
  /** An emoji or a short mark. */
  icon?: string | null;
  suggestionPrompts?: string[];
}

export const useAvatars = create<{ avatars: Avatar[]; loading: boolean; error?: string }>(() => ({
  avatars: [],
  loading: false,
}));

export async function refreshAvatars(): Promise<void> {
  if (!isSignedIn()) return useAvatars.setState({ avatars: [], loading: false, error: undefined });
  useAvatars.setState({ loading: true });
  try {
    const avatars = await serviceJson<Avatar[]>("/avatars?locale=en");
    if (isSignedIn()) useAvatars.setState({ avatars: [...avatars], loading: false, error: undefined });
  } catch (error) {
    useAvatars.setState({ loading: false, error: describeThrown(error, "Could not load avatars.") });
  }
}

/** The avatar that a chat was started with. */
export function avatarIdOfChat(chatId: string): string | undefined {
  return asText(asRecord(readStoredJson(CHAT_AVATARS_KEY))[chatId]);
}

export function rememberChatAvatar(chatId: string, avatarId: string): void {
  writeStoredJson(CHAT_AVATARS_KEY, { ...asRecord(readStoredJson(CHAT_AVATARS_KEY)), [chatId]: avatarId });
}
