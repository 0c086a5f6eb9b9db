import { initialOf } from "@/lib/settings";
import { Icon, type IconName } from "@/views/ui";

/** The small square before a row: a picture, an icon, or the initial of a name. */
export function Mark({ image, icon, name = "" }: { image?: string | null; icon?: IconName; name?: string }) {
  const fallback = icon ? <Icon name={icon} size={16} /> : initialOf(name) || "?";
  return (
    <span className="st-mark" aria-hidden>
      {image ? <img src={image} alt="" /> : fallback}
    </span>
  );
}
