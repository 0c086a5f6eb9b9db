import { useEffect, useState } from "react";
import { type AppInfo, capabilities } from "@/lib/platform/ipc/areas/system";
import { Notice } from "@/views/ui/Notice";

/** Kinds that promise no containment, so that there is none to miss. */
const UNCONTAINED_KINDS = ["none", "job_object"];

export function SandboxBanner() {
  const [sandbox, setSandbox] = useState<AppInfo["sandbox"]>();
  useEffect(
    () =>
      void capabilities.get().then(
        (info) => setSandbox(info.sandbox),
        () => {},
      ),
    [],
  );

  if (!sandbox || sandbox.available || UNCONTAINED_KINDS.includes(sandbox.kind)) return null;
  return (
    <Notice tone="warning" className="sandbox-banner">
      OS sandbox containment could not be verified on this machine. Write, execute, MCP-local, and
      outside-workspace tools are running without the usual containment guarantees.
    </Notice>
  );
}
