import type { ReactNode } from "react";
import { Checkbox, Switch } from "@/views/ui";
import { SettingsHint } from "./SettingsHint";

interface RowProps {
  label: ReactNode;
  summary?: ReactNode;
  /** A longer explanation, behind a question mark. */
  hint?: string;
  leading?: ReactNode;
  chips?: ReactNode;
  /** What takes the row's whole width, under the rest. */
  below?: ReactNode;
  /** The controls. */
  children?: ReactNode;
}

export function Row({ label, summary, hint, leading, chips, below, children }: RowProps) {
  return (
    <div className="st-row">
      <div className="st-line">
        {leading}
        <div className="st-grow">
          <div className="st-chips">
            <span className="st-row-label">{label}</span>
            {hint && <SettingsHint text={hint} />}
            {chips}
          </div>
          {summary && <div className="st-muted">{summary}</div>}
        </div>
        {children && <div className="st-controls">{children}</div>}
      </div>
      {below}
    </div>
  );
}

interface ToggleRowProps extends Omit<RowProps, "children"> {
  label: string;
  checked: boolean;
  onChange(checked: boolean): void;
  disabled?: boolean;
  checkbox?: boolean;
}

export function ToggleRow({ checked, onChange, disabled, checkbox, ...row }: ToggleRowProps) {
  const Toggle = checkbox ? Checkbox : Switch;
  return (
    <Row {...row}>
      <Toggle label={row.label} checked={checked} onChange={onChange} disabled={disabled} />
    </Row>
  );
}
