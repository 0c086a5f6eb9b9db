import type { PairRow } from "@/lib/settings/customize/server-form";
import { Button, Checkbox, IconButton, Input } from "@/views/ui";

interface PairEditorProps {
  label: string;
  namePlaceholder: string;
  rows: PairRow[];
  onChange(rows: PairRow[]): void;
}

export function PairEditor({ label, namePlaceholder, rows, onChange }: PairEditorProps) {
  return (
    <div className="st-stack" role="group" aria-label={label}>
      <div className="st-line">
        <span className="st-grow st-row-label">{label}</span>
        <Button
          size="sm"
          icon="plus"
          onClick={() => onChange([...rows, { key: "", value: "", secret: false, saved: false }])}
        >
          Add
        </Button>
      </div>
      {rows.map((row, index) => {
        const change = (patch: Partial<PairRow>) => onChange(rows.with(index, { ...row, ...patch }));
        return (
          <div key={index} className="st-line">
            <Input
              className="st-grow st-mono"
              aria-label={`Name ${index + 1}`}
              placeholder={namePlaceholder}
              spellCheck={false}
              readOnly={row.saved}
              value={row.key}
              onChange={(event) => change({ key: event.target.value })}
            />
            <Input
              className="st-grow st-mono"
              aria-label={`Value ${index + 1}`}
              placeholder={row.saved ? "Saved" : "Value"}
              type={row.secret || row.saved ? "password" : "text"}
              autoComplete="off"
              value={row.value}
              onChange={(event) => change({ value: event.target.value })}
            />
            <Checkbox checked={row.secret} disabled={row.saved} onChange={(secret) => change({ secret })}>
              Secret
            </Checkbox>
            <IconButton
              icon="x"
              label={`Remove ${row.key || "row"}`}
              onClick={() => onChange(rows.toSpliced(index, 1))}
            />
          </div>
        );
      })}
    </div>
  );
}
