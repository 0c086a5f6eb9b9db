import { type AvatarForm, isColor } from "@/lib/settings/organization/avatars";

export function AvatarPicture({ avatar: { icon, color, imageUrl } }: { avatar: AvatarForm }) {
  const tint = (percent: number) =>
    `color-mix(in srgb, ${isColor(color) ? color : "var(--color-accent)"} ${percent}%, transparent)`;
  return (
    <span
      className="st-mark"
      aria-hidden
      style={{ background: tint(16), boxShadow: `0 0 0 1px ${tint(35)}` }}
    >
      {imageUrl ? <img src={imageUrl} alt="" /> : icon}
    </span>
  );
}
