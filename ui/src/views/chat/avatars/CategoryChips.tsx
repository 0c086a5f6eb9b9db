import type { AvatarCategory } from "@/lib/chat/avatar-groups";
import { SideScroll } from "@/views/ui";

interface CategoryChipsProps {
  categories: AvatarCategory[];
  active?: string;
  onChoose(category: string | undefined): void;
}

export function CategoryChips({ categories, active, onChoose }: CategoryChipsProps) {
  const all = { name: undefined, avatars: categories.flatMap(({ avatars }) => avatars) };
  return (
    <SideScroll what="categories" contents={categories.length} className="avatar-chips">
      {[all, ...categories].map(({ name, avatars }) => (
        <button key={name ?? ""} type="button" aria-pressed={name === active} onClick={() => onChoose(name)}>
          {name ?? "All"} <small>{avatars.length}</small>
        </button>
      ))}
    </SideScroll>
  );
}
