import { useState } from "react";
import { isPlainName, NAME_RULE_TEXT } from "@/lib/settings/customize/instructions";
import { ipcClient, type MarketplaceSource } from "@/lib/platform/ipc";
import { addToast } from "@/lib/base/toasts";
import { Button, Menu, MenuItem } from "@/views/ui";
import { attempt, FormDialog, TextField } from "../../parts";

export function AddMarketplace({ onAdded }: { onAdded(sourceId: string): void }) {
  const [dialog, setDialog] = useState<"create" | "github">();
  const [typed, setTyped] = useState("");
  const text = typed.trim();

  function close(): void {
    setDialog(undefined);
    setTyped("");
  }

  function announce({ id, kind, name, location }: MarketplaceSource): void {
    addToast({
      type: "success",
      ...(kind === "created"
        ? { title: "Marketplace created", description: location }
        : { title: "Marketplace added", description: name }),
    });
    onAdded(id);
  }

  async function importFromDisk(): Promise<void> {
    const path = await ipcClient.workspace.pickFolder();
    if (path) announce(await ipcClient.marketplace.addDisk(path));
  }

  return (
    <>
      <Menu align="end" trigger={<Button icon="plus">Add Marketplace</Button>}>
        <MenuItem
          icon="plus"
          description="Make a marketplace you can share with your team"
          onSelect={() => setDialog("create")}
        >
          Create New
        </MenuItem>
        <MenuItem
          icon="github"
          description="Add a marketplace from a repository"
          onSelect={() => setDialog("github")}
        >
          Import from GitHub
        </MenuItem>
        <MenuItem
          icon="folder"
          description="Add a marketplace from a folder on this computer"
          onSelect={() => attempt("Could not add that folder", importFromDisk)}
        >
          Import from Disk
        </MenuItem>
      </Menu>
      {dialog === "github" && (
        <FormDialog
          title="Import from GitHub"
          submitLabel="Import"
          busyLabel="Importing…"
          failureText="Could not import that repository."
          valid={text !== ""}
          onSubmit={() => ipcClient.marketplace.addGithub(text).then(announce)}
          onClose={close}
        >
          {({ failure, busy }) => (
            <TextField
              label="Repository"
              placeholder="owner/repo or https://github.com/owner/repo"
              hint="The repository needs a .claude-plugin/marketplace.json. It is downloaded to this computer; nothing in it runs."
              error={failure}
              disabled={busy}
              value={typed}
              onChange={setTyped}
            />
          )}
        </FormDialog>
      )}
      {dialog === "create" && (
        <FormDialog
          title="Create a marketplace"
          submitLabel="Create"
          failureText="Could not create the marketplace."
          valid={isPlainName(text)}
          onSubmit={() => ipcClient.marketplace.create(text).then(announce)}
          onClose={close}
        >
          {({ failure }) => (
            <>
              <TextField
                label="Name"
                placeholder="team-tools"
                hint={`~/.zuvo/marketplaces/${text || "name"}`}
                error={failure ?? (text && !isPlainName(text) ? NAME_RULE_TEXT : undefined)}
                value={typed}
                onChange={setTyped}
              />
              <p className="st-muted">
                A folder is made with a <code>.claude-plugin/marketplace.json</code> and a README that
                explains how to add plugins. Put it in a Git repository to share it with your team.
              </p>
            </>
          )}
        </FormDialog>
      )}
    </>
  );
}
