import { Select } from "@/views/ui";

interface NumberSelectProps {
  label: string;
  value: number;
  options: Record<number, string>;
  onChange(value: number): void;
}

/** A stored number that is not among the options is shown as it is. */
export function NumberSelect({ label, value, options, onChange }: NumberSelectProps) {
  return (
    <Select
      label={label}
      value={String(value)}
      placeholder={String(value)}
      options={Object.entries(options).map(([value, label]) => ({ value, label }))}
      onChange={(chosen) => onChange(Number(chosen))}
    />
  );
}
