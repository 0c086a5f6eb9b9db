import { useRef } from "react";
import { acceptList, type AttachmentPolicy, attachTitle } from "@/lib/composer/attachments/kinds";
import { IconButton } from "@/views/ui";

export function AttachButton({
  policy,
  disabled,
  onFiles,
}: {
  policy: AttachmentPolicy;
  disabled: boolean;
  onFiles(files: File[]): void;
}) {
  const picker = useRef<HTMLInputElement>(null);
  return (
    <>
      <IconButton
        icon="plus"
        label={attachTitle(policy)}
        tooltipSide="top"
        disabled={disabled}
        onClick={() => picker.current?.click()}
      />
      <input
        ref={picker}
        type="file"
        hidden
        multiple
        accept={acceptList(policy)}
        onChange={({ target }) => {
          onFiles([...(target.files ?? [])]);
          target.value = "";
        }}
      />
    </>
  );
}
