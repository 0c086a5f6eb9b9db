import "./ProgressBar.css";

/** Without a `percent` the bar moves to show that work of unknown length is under way. */
export function ProgressBar({ percent, label }: { percent?: number; label: string }) {
  return (
    <div role="progressbar" className="ui-progress" aria-label={label} aria-valuenow={percent}>
      <div style={{ width: `${percent ?? 35}%` }} />
    </div>
  );
}
