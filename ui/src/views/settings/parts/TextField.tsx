import type { ReactNode } from "react";
import { Field, Input, TextArea } from "@/views/ui";

interface TextFieldProps {
  label: string;
  value: string;
  /** Without it the field is read-only. */
  onChange?(value: string): void;
  /** Makes it a text area. */
  rows?: number;
  hint?: ReactNode;
  error?: string;
  placeholder?: string;
  maxLength?: number;
  disabled?: boolean;
  type?: "email";
  mono?: boolean;
}

export function TextField({ label, hint, error, onChange, rows, mono, type, ...rest }: TextFieldProps) {
  const control = {
    ...rest,
    className: mono ? "st-mono" : undefined,
    spellCheck: mono ? false : undefined,
    readOnly: !onChange,
    onChange: (event: { target: { value: string } }) => onChange?.(event.target.value),
  };
  return (
    <Field label={label} hint={hint} error={error}>
      {rows ? <TextArea rows={rows} {...control} /> : <Input type={type} {...control} />}
    </Field>
  );
}
