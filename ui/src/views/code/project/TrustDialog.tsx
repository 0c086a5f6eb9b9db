import { closeTrustDialog, setProjectTrust, useProject } from "@/lib/platform/project/store";
import { Button, Dialog, Icon } from "@/views/ui";
import "./project.css";

export function TrustDialog() {
  const path = useProject((state) => state.project?.path);
  const footer = (
    <>
      <Button variant="ghost" onClick={closeTrustDialog}>
        Cancel
      </Button>
      <Button data-autofocus onClick={() => setProjectTrust(false)}>
        Open read-only
      </Button>
      <Button variant="primary" onClick={() => setProjectTrust(true)}>
        Trust project
      </Button>
    </>
  );
  return (
    <Dialog
      title="Trust this project?"
      leading={<Icon name="shield" size={20} className="trust-shield" />}
      footer={footer}
      onClose={closeTrustDialog}
    >
      <div className="project-form">
        <code className="project-folder selectable">{path}</code>
        <p>
          Until you trust it, Zuvo runs read-only in this project: no shell, no network, and no MCP servers.
          The project's own instructions and MCP configuration are shown for your review rather than applied.
        </p>
      </div>
    </Dialog>
  );
}
