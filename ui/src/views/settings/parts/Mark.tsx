import { useState } from "react";
import { initialOf } from "@/lib/settings";
import { Icon, type IconName } from "@/views/ui";

/** The small square before a row: a picture, an icon, or the initial of a name, also where the picture fails. */
export function Mark({ image, icon, name = "" }: { image?: string | null; icon?: IconName; name?: string }) {
  const [failed, setFailed] = useState<string>();
  const fallback = icon ? <Icon name={icon} size={16} /> : initialOf(name) || "?";
  return (
    <span className="st-mark" aria-hidden>
      {image && failed !== image ? <img src={image} alt="" onError={() => setFailed(image)} /> : fallback}
    </span>
  );
}
