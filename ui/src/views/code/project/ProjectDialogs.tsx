import { navigation, useNavigation } from "@/lib/navigation";
import { useProject } from "@/lib/project/store";
import { ConfirmDialog } from "@/views/ui";
import { NewProjectDialog } from "./NewProjectDialog";
import { TrustDialog } from "./TrustDialog";

const dismissFailure = () => useProject.setState({ openFailure: undefined });

/** The dialogs around opening a project. Mount it once. */
export function ProjectDialogs() {
  const { project, trustDialogOpen, openFailure } = useProject();
  const isCreating = useNavigation((state) => state.newProjectDialogOpen);
  if (openFailure)
    return (
      <ConfirmDialog
        title="Could not open project"
        body={openFailure}
        confirmLabel="OK"
        icon="alert"
        hideCancel
        onConfirm={dismissFailure}
        onCancel={dismissFailure}
      />
    );
  if (isCreating) return <NewProjectDialog onClose={() => navigation.setNewProjectDialogOpen(false)} />;
  return project && trustDialogOpen && <TrustDialog path={project.path} />;
}
