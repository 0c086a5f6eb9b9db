import { useState } from "react";
import type { Avatar } from "@/lib/chat/store";
import { initialOf } from "@/lib/settings";

export function AvatarPicture({
  avatar: { name, imageUrl, icon, color },
  large,
}: {
  avatar: Avatar;
  large?: boolean;
}) {
  const [broken, setBroken] = useState(false);
  return (
    <span className="avatar-picture" data-large={large} style={{ color: color ?? undefined }} aria-hidden>
      {imageUrl && !broken ? (
        <>
          <img src={imageUrl} alt="" loading="lazy" onError={() => setBroken(true)} />
          {icon && <small>{icon}</small>}
        </>
      ) : (
        icon || initialOf(name)
      )}
    </span>
  );
}
