import { Spinner } from "./Spinner";
import "./LoadingState.css";

export function LoadingState({ label = "Loading…" }: { label?: string }) {
  return (
    <div role="status" className="ui-loading">
      <Spinner />
      {label}
    </div>
  );
}
