import { useEffect, useState } from "react";
import { useNavigation } from "@/lib/platform/navigation";
import { useProject } from "@/lib/platform/project/store";
import { sumLines, useAgentChanges } from "@/lib/workspace/agent-changes";
import { setDiffMode, setDiffWrap, useDiffPrefs } from "@/lib/workspace/editor-prefs";
import { counted } from "@/lib/base/wording";
import { Button, EmptyState, SegmentedControl } from "@/views/ui";
import { LineCounts } from "../LineCounts";
import { PreviewHeader } from "../PreviewHeader";
import { whileShown } from "../while-shown";
import { ChangedFileSection, type OpenOutcome } from "./ChangedFileSection";
import "./diff.css";

const MAX_OPEN_AT_FIRST = 3;
const LAYOUTS = [
  { value: "unified", label: "Unified" },
  { value: "split", label: "Split" },
] as const;

function View() {
  const project = useProject((state) => state.project);
  const focus = useNavigation((state) => state.focusedChange);
  const files = useAgentChanges();
  const { mode, wrap } = useDiffPrefs();
  const [chosen, setChosen] = useState<ReadonlyMap<string, boolean>>(new Map());
  const [outcome, setOutcome] = useState<OpenOutcome>();

  useEffect(() => {
    if (focus) setChosen((before) => new Map(before).set(focus.path, true));
  }, [focus]);

  const isOpen = files.map(
    ({ path }, index) => chosen.get(path) ?? (files.length <= MAX_OPEN_AT_FIRST || index === 0),
  );
  const allOpen = isOpen.every(Boolean);
  const title = (
    <div className="ws-title">
      <h2>Changes</h2>
      <span className="ws-detail truncate">
        {counted(files.length, "file")}
        {project && ` · ${project.name}`}
      </span>
      <LineCounts {...sumLines(files)} />
    </div>
  );

  return (
    <section className="ws-panel" data-content aria-label="Changes">
      <PreviewHeader title={title} />
      {files.length === 0 ? (
        <EmptyState icon="diff">
          {project
            ? "No files have been changed in this workspace yet."
            : "Open a project folder to track file changes."}
        </EmptyState>
      ) : (
        <>
          <div className="changes-tools">
            <SegmentedControl label="Diff layout" value={mode} options={LAYOUTS} onChange={setDiffMode} />
            <Button
              variant="ghost"
              size="sm"
              title="Wrap long lines"
              aria-pressed={wrap}
              onClick={() => setDiffWrap(!wrap)}
            >
              Wrap
            </Button>
            <span role="status" className={outcome?.failed ? "ws-error" : "ws-detail"}>
              {outcome?.text}
            </span>
            <Button
              variant="ghost"
              size="sm"
              onClick={() => setChosen(new Map(files.map(({ path }) => [path, !allOpen])))}
            >
              {allOpen ? "Collapse all" : "Expand all"}
            </Button>
          </div>
          <div className="ws-scroll changes-list">
            {files.map((file, index) => (
              <ChangedFileSection
                key={file.path}
                file={file}
                open={isOpen[index] === true}
                focus={file.path === focus?.path ? focus : undefined}
                onToggle={() => setChosen(new Map(chosen).set(file.path, !isOpen[index]))}
                onOutcome={setOutcome}
              />
            ))}
          </div>
        </>
      )}
    </section>
  );
}

export const ChangesView = whileShown(({ screen }) => screen === "changes", View);
