import { useState } from "react";
import type { GithubBranch, GithubRepo } from "@/lib/workspace/github/api";
import { BranchBar, type ServiceSide } from "../BranchBar";
import { BranchPicker } from "../BranchPicker";
import { RepoFrame, type RepoProps } from "../RepoFrame";
import { PublishBox } from "./PublishBox";
import { PublishMenuItems } from "./PublishMenuItems";
import { usePublishing } from "./use-publishing";

function optionOf(branch: GithubBranch) {
  const badges = [...(branch.isDefault ? ["default"] : []), ...(branch.protected ? ["protected"] : [])];
  return { value: branch.name, title: branch.name, badges };
}

/** The project's own repository, whose commits reach GitHub through the service and not by a push. */
export function LinkedRepo({
  linked,
  conversationId,
  ...props
}: RepoProps & { linked: GithubRepo; conversationId: string }) {
  const publishing = usePublishing(linked, conversationId);
  const { publisher, actions, base, branches } = publishing;
  const [picking, setPicking] = useState(false);

  const service: ServiceSide = {
    pendingFiles: publishing.pendingFiles,
    send: () => publisher.send(),
    reload: () => Promise.all([publisher.loadBranches(), publisher.loadChanges()]),
    menuItems: <PublishMenuItems publishing={publishing} onCreateBranch={() => setPicking(true)} />,
    targetPicker: (
      <BranchPicker
        label={`Pull request target: ${base}`}
        icon="pr"
        branches={branches?.map(optionOf)}
        current={base}
        disabled={actions.running !== undefined}
        open={picking}
        onOpenChange={setPicking}
        onChoose={(name) => publisher.chooseBase(name)}
        onCreate={(name) => actions.claim("Create branch", () => publisher.createBranch(name))}
      >
        {base}
      </BranchPicker>
    ),
  };

  return (
    <RepoFrame
      {...props}
      actions={actions}
      problem={publishing.readError}
      bar={<BranchBar repo="" actions={actions} service={service} />}
      box={<PublishBox publishing={publishing} />}
    />
  );
}
