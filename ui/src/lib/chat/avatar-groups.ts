import type { Avatar } from "@/lib/chat/store";

export interface AvatarCategory {
  name: string;
  avatars: Avatar[];
}

export const categoryOf = (avatar: Avatar) => avatar.category?.trim() || "Other";

export function matchesSearch(avatar: Avatar, search: string): boolean {
  const words = `${avatar.name} ${categoryOf(avatar)} ${avatar.description ?? ""}`;
  return words.toLowerCase().includes(search.trim().toLowerCase());
}

/** The most popular category first. */
export function groupByCategory(avatars: Avatar[]): AvatarCategory[] {
  const popularity = (group: AvatarCategory) =>
    group.avatars.reduce((sum, avatar) => sum + (avatar.popularity ?? 0), 0);
  return [...new Set(avatars.map(categoryOf))]
    .map((name) => ({ name, avatars: avatars.filter((avatar) => categoryOf(avatar) === name) }))
    .sort((a, b) => popularity(b) - popularity(a) || a.name.localeCompare(b.name));
}
