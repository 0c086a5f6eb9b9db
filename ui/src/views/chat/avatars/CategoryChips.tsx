import { useEffect, useRef, useState } from "react";
import type { AvatarCategory } from "@/lib/chat/avatar-groups";
import { IconButton } from "@/views/ui";

interface CategoryChipsProps {
  categories: AvatarCategory[];
  active?: string;
  onChoose(category: string | undefined): void;
}

const SCROLL_SHARE = 0.7;

const overflowOf = ({ scrollLeft, scrollWidth, clientWidth }: HTMLElement) => ({
  before: scrollLeft > 1,
  after: scrollLeft + clientWidth < scrollWidth - 1,
});

export function CategoryChips({ categories, active, onChoose }: CategoryChipsProps) {
  const row = useRef<HTMLDivElement>(null);
  const [more, setMore] = useState({ before: false, after: false });
  useEffect(() => {
    const chips = row.current;
    if (!chips) return;
    const observer = new ResizeObserver(() => setMore(overflowOf(chips)));
    observer.observe(chips);
    return () => observer.disconnect();
  }, [categories.length]);

  const scroll = (direction: number) => () =>
    row.current?.scrollBy({ left: direction * SCROLL_SHARE * row.current.clientWidth, behavior: "smooth" });
  const all = { name: undefined, avatars: categories.flatMap(({ avatars }) => avatars) };
  return (
    <div className="avatar-chips">
      {more.before && <IconButton icon="chev-l" label="Scroll categories left" onClick={scroll(-1)} />}
      <div
        ref={row}
        data-before={more.before}
        data-after={more.after}
        onScroll={(event) => setMore(overflowOf(event.currentTarget))}
      >
        {[all, ...categories].map(({ name, avatars }) => (
          <button
            key={name ?? ""}
            type="button"
            aria-pressed={name === active}
            onClick={() => onChoose(name)}
          >
            {name ?? "All"} <small>{avatars.length}</small>
          </button>
        ))}
      </div>
      {more.after && <IconButton icon="chev-r" label="Scroll categories right" onClick={scroll(1)} />}
    </div>
  );
}
