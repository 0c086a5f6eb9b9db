import { IconButton, useCopy } from "@/views/ui";

export function CopyButton({
  text,
  label,
  tooltip = label,
}: {
  text: string;
  label: string;
  tooltip?: string;
}) {
  const { copied, copy } = useCopy(1200);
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
