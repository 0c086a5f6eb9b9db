import { dismissReplacement, useModelAvailability } from "@/lib/models/availability";
import { BACKEND_LABEL, effectiveBackend, useSettings } from "@/lib/settings";
import { Icon, IconButton } from "@/views/ui";
import { RuntimeProblemNotice } from "./RuntimeProblemNotice";
import "./model-notice.css";

export function ModelAvailabilityNotice({ compact }: { compact?: boolean }) {
  const availability = useModelAvailability();
  const backend = useSettings(({ app }) => effectiveBackend(app));
  if (availability.status === "runtime-unavailable" && backend === "ollama") {
    return <RuntimeProblemNotice health={availability.health} compact={compact} />;
  }
  if (availability.status !== "replaced") return null;
  return (
    <div className="model-notice" role="status" data-compact={compact}>
      <Icon name="restore" size={16} />
      <div>
        <strong>{`${availability.previousLabel} isn't available on ${BACKEND_LABEL[availability.backend]}`}</strong>
        <p>
          Switched to <strong>{availability.next.label}</strong>.
        </p>
      </div>
      <IconButton size="sm" icon="x" label="Dismiss" onClick={dismissReplacement} />
    </div>
  );
}
