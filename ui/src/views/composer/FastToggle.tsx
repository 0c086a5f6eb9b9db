import { Zap } from "lucide-react";

export function FastToggle({
  on,
  priceHint,
  onChange,
}: {
  on: boolean;
  priceHint?: string;
  onChange(on: boolean): void;
}) {
  const title = on
    ? "Fast is on — responses are faster and cost more. Click to turn off"
    : `Turn on Fast — faster responses at a higher price${priceHint ? ` (${priceHint})` : ""}`;
  return (
    <button
      type="button"
      className="composer-control"
      title={title}
      aria-label={on ? "Fast mode on" : "Fast mode off"}
      aria-pressed={on}
      onClick={() => onChange(!on)}
    >
      <Zap size={13} aria-hidden />
      {on ? "Fast on" : "Fast"}
    </button>
  );
}
