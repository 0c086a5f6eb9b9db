import { useEffect, useState } from "react";
import { getChatShare, setChatShare, type ShareRecord, webUrl } from "@/lib/platform/cloud";
import { describeThrown } from "@/lib/platform/errors";
import { openExternalUrl } from "@/lib/platform/ipc";
import { Badge, Button, Dialog, Icon, Input, Notice, Switch, useCopy } from "@/views/ui";
import "./ShareChatDialog.css";

interface ShareChatDialogProps {
  chat: { id: string; title: string };
  onSharedChange(id: string, shared: boolean): void;
  onClose(): void;
}

const COPIED_MARK_MS = 1800;
const NOTES = [
  ["user", "No sign-in", "Visitors need no account"],
  ["eye", "Read-only", "They cannot reply or edit"],
  ["shield", "Text only", "No files or personal details"],
] as const;

/** Give it the chat's id as its key. */
export function ShareChatDialog({ chat: { id, title }, onSharedChange, onClose }: ShareChatDialogProps) {
  const [share, setShare] = useState<ShareRecord>();
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string>();
  const { copied, copy } = useCopy(COPIED_MARK_MS);
  useEffect(() => {
    getChatShare(id).then(setShare, (failure: unknown) =>
      setError(describeThrown(failure, "Could not load sharing.")),
    );
  }, [id]);

  async function change(enabled: boolean) {
    setBusy(true);
    setError(undefined);
    try {
      const changed = await setChatShare(id, enabled);
      setShare(changed);
      onSharedChange(id, changed.shareEnabled);
    } catch (failure) {
      setError(describeThrown(failure, "Could not change sharing."));
    }
    setBusy(false);
  }

  const live = share?.shareEnabled ?? false;
  const link = live && share?.shareToken && webUrl(`/en/share/chat/${share.shareToken}`);
  const description = (
    <span className="share-title truncate" title={title}>
      {title}
    </span>
  );
  return (
    <Dialog
      title="Share chat"
      size="md"
      leading={<Icon name="link" size={16} />}
      description={description}
      onClose={onClose}
    >
      <div className="share-card">
        <header>
          <strong>Enable public link</strong>
          {live && <Badge tone="success">● Live</Badge>}
          <Switch label="Enable public link" checked={live} disabled={!share || busy} onChange={change} />
        </header>
        <p>
          {live
            ? "Anyone with the link can read this chat."
            : "Turn it on to get a link you can share. Switch it off any time to stop."}
        </p>
        {link && (
          <>
            <div className="share-link">
              <Input
                readOnly
                aria-label="Public link"
                value={link}
                onFocus={(event) => event.target.select()}
              />
              <Button variant="primary" icon={copied ? "check" : "copy"} onClick={() => copy(link)}>
                {copied ? "Copied" : "Copy link"}
              </Button>
            </div>
            <Button size="sm" variant="ghost" icon="external" onClick={() => void openExternalUrl(link)}>
              Open as a visitor sees it
            </Button>
          </>
        )}
      </div>
      {error && <Notice tone="danger">{error}</Notice>}
      <ul className="share-notes">
        {NOTES.map(([icon, name, text]) => (
          <li key={name}>
            <Icon name={icon} size={16} />
            <strong>{name}</strong>
            {text}
          </li>
        ))}
      </ul>
    </Dialog>
  );
}
