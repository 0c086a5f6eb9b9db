import type { CSSProperties } from "react";
import { categoryOf } from "@/lib/chat/avatar-groups";
import { type Avatar, showAvatars } from "@/lib/chat/store";
import { Button } from "@/views/ui";
import { AvatarPicture } from "./AvatarPicture";

export function AvatarSection({
  title,
  avatars,
  onSeeMore,
}: {
  title?: string;
  avatars: Avatar[];
  onSeeMore?(): void;
}) {
  return (
    <section className="avatar-section" aria-label={title}>
      {title && (
        <header>
          <h2>{title}</h2>
          {onSeeMore && (
            <Button size="sm" variant="ghost" onClick={onSeeMore}>
              See more
            </Button>
          )}
        </header>
      )}
      <div className="avatar-grid">
        {avatars.map((avatar) => (
          <button
            key={avatar.id}
            type="button"
            className="avatar-card"
            style={{ "--avatar-color": avatar.color } as CSSProperties}
            onClick={() => showAvatars(avatar.id)}
          >
            <AvatarPicture avatar={avatar} />
            <small>{categoryOf(avatar)}</small>
            <strong>{avatar.name}</strong>
            <p>{avatar.description || "Start conversation"}</p>
            <em>Start conversation ↗</em>
          </button>
        ))}
      </div>
    </section>
  );
}
