import { type CSSProperties, type KeyboardEvent, type ReactNode, useRef, useState } from "react";
import { dropdownSide } from "@/lib/base/placement";
import { Badge, classNames, Icon, type IconName, Input, Popover, useFollowWindow } from "@/views/ui";
import "./workspace.css";
import "./Picker.css";

export interface PickerOption {
  /** What the search looks in, and what `onChoose` is given. */
  value: string;
  title: string;
  subtitle?: string;
  badges?: string[];
}

export interface PickerControl {
  open: boolean;
  onOpenChange(open: boolean): void;
}

interface PickerProps extends PickerControl {
  label: string;
  icon: IconName;
  searchLabel: string;
  options: PickerOption[];
  value: string | undefined;
  onChoose(value: string): void;
  /** What the list says while it has no options at all, and while the search finds none. */
  emptyText: string;
  noMatchText: string;
  footer?(search: string): ReactNode;
  disabled?: boolean;
  /** "field" fills a form's row; "compact" sits in a bar. */
  variant: "field" | "compact";
  /** The least width of the list, in pixels; it is never narrower than the button. */
  minWidth?: number;
  /** What the button shows. */
  children: ReactNode;
}

function moveFocus(event: KeyboardEvent<HTMLElement>): void {
  const step = { ArrowDown: 1, ArrowUp: -1 }[event.key];
  if (!step) return;
  event.preventDefault();
  const stops = [...event.currentTarget.querySelectorAll<HTMLElement>("input, [role=option]")];
  stops[stops.indexOf(event.target as HTMLElement) + step]?.focus();
}

/** Which side of its button the list opens on, looked at again as the window changes. */
function useSide(open: boolean) {
  const button = useRef<HTMLButtonElement>(null);
  const [side, setSide] = useState<"top" | "bottom">("bottom");
  useFollowWindow(open, () => {
    const rect = button.current?.getBoundingClientRect();
    if (rect) setSide(dropdownSide(rect, window.innerHeight));
  });
  return [button, side] as const;
}

/** A dropdown whose options can be searched. */
export function Picker({
  label,
  icon,
  options,
  value,
  open,
  onOpenChange,
  variant,
  minWidth = 280,
  ...rest
}: PickerProps) {
  const [button, side] = useSide(open);
  const [search, setSearch] = useState("");
  if (!open && search) setSearch("");
  const matching = options.filter((option) =>
    option.value.toLowerCase().includes(search.trim().toLowerCase()),
  );

  function choose(chosen: string): void {
    onOpenChange(false);
    rest.onChoose(chosen);
  }

  const trigger = (
    <button
      ref={button}
      type="button"
      className={classNames("picker-trigger", variant === "field" && "ui-input")}
      aria-label={label}
      title={variant === "compact" ? label : undefined}
      disabled={rest.disabled}
    >
      <Icon name={icon} />
      {rest.children}
      <Icon name="chev-d" size={12} />
    </button>
  );

  return (
    <Popover
      label={label}
      className="picker"
      style={{ "--picker-min-width": `${minWidth}px` } as CSSProperties}
      side={side}
      trigger={trigger}
      open={open}
      onOpenChange={onOpenChange}
      onKeyDown={moveFocus}
    >
      <Input
        icon="search"
        aria-label={rest.searchLabel}
        placeholder={rest.searchLabel}
        spellCheck={false}
        value={search}
        onChange={(event) => setSearch(event.target.value)}
      />
      {/* A dialog around the picker would otherwise swallow the wheel. */}
      <div role="listbox" aria-label={label} onWheel={(event) => event.stopPropagation()}>
        {matching.map((option) => (
          <button
            key={option.value}
            type="button"
            role="option"
            className="ui-option"
            title={option.title}
            aria-selected={option.value === value}
            onClick={() => choose(option.value)}
          >
            <Icon name={icon} />
            <span className="ui-option-text truncate">
              {option.title} {option.subtitle && <small>{option.subtitle}</small>}
            </span>
            {option.badges?.map((badge) => (
              <Badge key={badge}>{badge}</Badge>
            ))}
            {option.value === value && <Icon name="check" className="ui-option-check" />}
          </button>
        ))}
        {matching.length === 0 && (
          <p className="ws-note">{options.length > 0 ? rest.noMatchText : rest.emptyText}</p>
        )}
      </div>
      {rest.footer?.(search)}
    </Popover>
  );
}
