import type { OrgPluginView } from "@/lib/platform/ipc";
import { Badge } from "@/views/ui";

export function OrgBadges({ org }: { org: OrgPluginView | undefined }) {
  return (
    <>
      {org?.required && <Badge tone="warning">Required</Badge>}
      {org?.recommended && !org.required && <Badge tone="success">Recommended</Badge>}
      {org?.teamId && <Badge tone="info">Team</Badge>}
    </>
  );
}
