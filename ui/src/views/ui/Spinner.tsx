import "./Spinner.css";

/** Give it a `label` unless a text beside it says what is going on. */
export function Spinner({ size = 14, label }: { size?: number; label?: string }) {
  const meaning = label ? { role: "status", "aria-label": label } : { "aria-hidden": true };
  return <span className="ui-spinner" style={{ width: size, height: size }} {...meaning} />;
}
