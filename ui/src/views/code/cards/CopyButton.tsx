import { IconButton, useCopy } from "@/views/ui";

export function CopyButton({
  text,
  label,
  tooltip = label,
  copiedMs = 1200,
}: {
  text: string;
  label: string;
  tooltip?: string;
  /** How long the button shows that it has copied. */
  copiedMs?: number;
}) {
  const { copied, copy } = useCopy(copiedMs);
  return (
    <IconButton
      size="sm"
      icon={copied ? "check" : "copy"}
      label={label}
      tooltip={copied ? "Copied" : tooltip}
      onClick={() => copy(text)}
    />
  );
}
