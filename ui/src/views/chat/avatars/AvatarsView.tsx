import { useState } from "react";
import { useAvatars } from "@/lib/chat/store";
import { useNavigation } from "@/lib/platform/navigation";
import { type AvatarFilter, AvatarList } from "./AvatarList";
import { AvatarPage } from "./AvatarPage";
import "./avatars.css";

export function AvatarsView() {
  const selectedId = useNavigation(({ avatarSelection }) => avatarSelection?.id);
  const selected = useAvatars(({ avatars }) => avatars.find(({ id }) => id === selectedId));
  const [filter, setFilter] = useState<AvatarFilter>({ search: "" });
  return (
    <div className="chat-page">
      {selected ? (
        <AvatarPage key={selected.id} avatar={selected} />
      ) : (
        <AvatarList filter={filter} onFilterChange={setFilter} />
      )}
    </div>
  );
}
