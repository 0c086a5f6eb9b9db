import { useState } from "react";
import { GROUP_LABEL, groupOf, shortPath, STATUSES, tokenSize } from "@/lib/settings/customize/instructions";
import { type CommandItem, ipcClient } from "@/lib/platform/ipc";
import { counted } from "@/lib/base/wording";
import { Badge, Button } from "@/views/ui";
import { Loaded, Mark, Row, useAsync } from "../../parts";
import { useProjectRoot } from "../use-extensions";

function CommandText({ path }: { path: string }) {
  const root = useProjectRoot();
  const text = useAsync(() => ipcClient.commands.read(path, root), path, "Could not open the command");
  return <Loaded from={text}>{(content) => <pre className="st-code">{content}</pre>}</Loaded>;
}

export function CommandRow({ item }: { item: CommandItem }) {
  const [open, setOpen] = useState(false);
  // Read once: hiding the text keeps it for the next View.
  const [read, setRead] = useState(false);
  const status = STATUSES[item.status];
  const untrusted = item.status === "untrusted";
  return (
    <Row
      leading={<Mark icon="slash" />}
      label={<span className="st-mono">/{item.name}</span>}
      chips={
        <>
          <Badge>{GROUP_LABEL[groupOf(item)]}</Badge>
          <Badge>{tokenSize(item.approxTokens)}</Badge>
          {item.argumentHint && <Badge className="st-mono">{item.argumentHint}</Badge>}
          {item.allowedTools.length > 0 && (
            <Badge title={`Suggests: ${item.allowedTools.join(", ")}. A command cannot grant permissions.`}>
              {counted(item.allowedTools.length, "suggested tool")}
            </Badge>
          )}
          {status.label && <Badge tone={status.tone}>{status.label}</Badge>}
        </>
      }
      summary={
        <>
          <div>{item.description || shortPath(item.path)}</div>
          {status.hint}
        </>
      }
      below={
        read && (
          <div hidden={!open}>
            <CommandText path={item.path} />
          </div>
        )
      }
    >
      <Button
        size="sm"
        disabled={untrusted}
        title={untrusted ? "Trust this project to open it." : undefined}
        onClick={() => {
          setOpen(!open);
          setRead(true);
        }}
      >
        {open ? "Hide" : "View"}
      </Button>
    </Row>
  );
}
