import { shortPath } from "@/lib/settings/customize/instructions";
import { type HookSource, ipcClient } from "@/lib/platform/ipc";
import { Button, Dialog } from "@/views/ui";
import { Loaded, useAsync } from "../../parts";
import { useProjectRoot } from "../use-extensions";
import { copyWithToast } from "./copy";

export function HookFileDialog({ source, onClose }: { source: HookSource; onClose(): void }) {
  const root = useProjectRoot();
  const file = useAsync(() => ipcClient.hooks.readFile(source, root));
  const text = file.data?.content.trim() && file.data.content;
  return (
    <Dialog
      title={source === "user" ? "Your hooks file" : "Project hooks file"}
      size="lg"
      onClose={onClose}
      footer={
        <>
          {text && (
            <Button icon="copy" onClick={() => copyWithToast(text)}>
              Copy
            </Button>
          )}
          <Button onClick={onClose}>Close</Button>
        </>
      }
    >
      <Loaded from={file} label="Reading…">
        {({ path }) => (
          <>
            <p className="st-mono st-muted" title={path}>
              {shortPath(path)}
            </p>
            {text ? (
              <pre className="st-code">{text}</pre>
            ) : (
              <p>This file does not exist yet, or it is empty.</p>
            )}
          </>
        )}
      </Loaded>
    </Dialog>
  );
}
