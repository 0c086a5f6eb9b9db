import { useState } from "react";
import { AVATARS, type AvatarForm, type SourceStats, statFigures } from "@/lib/settings/organization/avatars";
import { exchange, itemPath, loadProjects, read } from "@/lib/settings/organization/service";
import { Badge, Button, Dialog, Field, LoadingState, Notice, Select, useAction } from "@/views/ui";
import { Figures, Problem, Row, Section, useAsync } from "../parts";
import { AvatarPicture } from "./AvatarPicture";

interface Preview {
  stats: SourceStats & { truncated?: boolean };
  existingAvatar?: { name: string };
  nextVersion: number;
}
interface Conversion {
  avatar: AvatarForm & { summary: string };
  version: number;
}

const STEPS = ["Reading the project", "Writing the summary", "Generating name and portrait"];

export function ConvertDialog({ onConverted, onClose }: { onConverted(): void; onClose(): void }) {
  const projects = useAsync(loadProjects);
  const [projectId, setProjectId] = useState<string>();
  const [result, setResult] = useState<Conversion>();
  const { busy, error, run } = useAction("Could not convert this project.");
  const asked = useAsync(
    async () =>
      projectId ? read<Preview>(`${itemPath(`${AVATARS}/convert`, projectId)}/preview`) : undefined,
    projectId,
  );
  const preview = asked.loading || asked.error ? undefined : asked.data;
  const hasContent = preview !== undefined && preview.stats.messageCount + preview.stats.fileCount > 0;
  const convert = () =>
    exchange<Conversion>("POST", `${AVATARS}/convert`, { projectId }).then(setResult).then(onConverted);

  function content() {
    if (busy)
      return (
        <>
          {STEPS.map((step) => (
            <LoadingState key={step} label={step} />
          ))}
          <p className="st-muted">This usually takes under a minute.</p>
        </>
      );
    if (result)
      return (
        <>
          <Section title="Avatar published">
            <Row
              leading={<AvatarPicture avatar={result.avatar} />}
              label={result.avatar.name}
              chips={
                <>
                  <Badge>v{result.version}</Badge>
                  {result.avatar.category}
                </>
              }
              summary={result.avatar.description}
            />
          </Section>
          <Section title="Summary" layout="plain">
            <p className="st-code">{result.avatar.summary}</p>
          </Section>
        </>
      );
    return (
      <>
        <Field
          label="Project"
          error={projects.error}
          hint={projects.data?.length === 0 && "No organization projects to convert yet."}
        >
          <Select
            placeholder="Choose an organization project"
            value={projectId}
            options={(projects.data ?? []).map(({ id, title }) => ({ value: id, label: title }))}
            onChange={setProjectId}
          />
        </Field>
        {projectId && asked.loading && <LoadingState />}
        {preview && (
          <>
            <Figures items={statFigures(preview.stats)} />
            <p className="st-muted">
              All members' conversations in this project are summarized, not just yours.
            </p>
            {preview.stats.truncated && (
              <Notice tone="warning">
                This project is large — the oldest conversations will be left out of the summary.
              </Notice>
            )}
            {hasContent ? (
              <p>
                {preview.existingAvatar
                  ? `Publishes v${preview.nextVersion} of "${preview.existingAvatar.name}".`
                  : "Creates a new avatar at v1."}
              </p>
            ) : (
              <Problem text="This project has no conversations or files to summarize yet." />
            )}
          </>
        )}
        <Problem text={error ?? asked.error} />
      </>
    );
  }

  return (
    <Dialog
      title="Convert a project into an avatar"
      description="Zuvo reads this project and writes a durable summary, then names and illustrates an avatar from it."
      size="lg"
      busy={busy}
      onClose={onClose}
      footer={
        <>
          <Button disabled={busy} onClick={onClose}>
            Cancel
          </Button>
          {result ? (
            <Button
              onClick={() => {
                setResult(undefined);
                asked.reload();
              }}
            >
              Convert again
            </Button>
          ) : (
            <Button variant="primary" disabled={busy || !hasContent} onClick={() => run(convert)}>
              Convert
            </Button>
          )}
        </>
      }
    >
      {content()}
    </Dialog>
  );
}
