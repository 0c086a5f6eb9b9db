import { useEffect, useMemo, useRef } from "react";
import { diffRows } from "@/lib/base/diff/rows";
import { navigation } from "@/lib/platform/navigation";
import {
  OPEN_IN_TARGETS,
  openInTarget,
  OUTSIDE_PROJECT,
  projectRelativePath,
  useOpenInTargets,
} from "@/lib/platform/project/paths";
import { currentProject } from "@/lib/platform/project/store";
import type { ChangedFile } from "@/lib/session";
import { useDiffPrefs } from "@/lib/workspace/editor-prefs";
import { Icon, IconButton, Menu, MenuItem, MenuSeparator, useCopy } from "@/views/ui";
import { FileLabel } from "../FileLabel";
import { LineCounts } from "../LineCounts";
import { DiffRowView } from "./DiffRowView";
import { useHighlighter } from "./use-highlighter";

type ExternalTarget = Exclude<(typeof OPEN_IN_TARGETS)[number], { id: "builtin" }>;

export interface OpenOutcome {
  text: string;
  failed: boolean;
}

function Patch({ file }: { file: ChangedFile }) {
  const { mode, wrap } = useDiffPrefs();
  const rows = useMemo(() => diffRows(file.diff ?? "", mode), [file.diff, mode]);
  const highlight = useHighlighter(file.path);
  if (rows.length === 0)
    return <p className="ws-note">The {file.toolName} tool did not return a patch for this file.</p>;
  return (
    <div className="diff-code diff-patch syntax-file selectable" data-wrap={wrap}>
      <div>
        {rows.map((row, index) => (
          <DiffRowView key={index} row={row} highlight={highlight} sideTooltips />
        ))}
      </div>
    </div>
  );
}

interface SectionProps {
  file: ChangedFile;
  open: boolean;
  /** The pick of this file elsewhere, which brings it into sight each time. */
  focus: object | undefined;
  onToggle(): void;
  onOutcome(outcome: OpenOutcome): void;
}

export function ChangedFileSection({ file, open, focus, onToggle, onOutcome }: SectionProps) {
  const { path, name, diff, toolName } = file;
  const isDeletion = toolName === "delete_file";
  const section = useRef<HTMLElement>(null);
  const { copy } = useCopy();
  const external = useOpenInTargets().filter((target): target is ExternalTarget => target.id !== "builtin");

  useEffect(() => {
    if (!focus) return;
    const frame = requestAnimationFrame(() =>
      section.current?.scrollIntoView({ behavior: "smooth", block: "start" }),
    );
    return () => cancelAnimationFrame(frame);
  }, [focus]);

  function openInEditor(): void {
    const inProject = projectRelativePath(currentProject()?.path, path);
    if (inProject) navigation.openFile(inProject);
    else onOutcome({ text: OUTSIDE_PROJECT, failed: true });
  }

  async function openElsewhere({ id, label }: ExternalTarget): Promise<void> {
    const problem = await openInTarget(currentProject()?.path, path, id);
    const done = id === "folder" ? "Shown in your file manager." : `Sent to ${label}.`;
    onOutcome({ text: problem ?? done, failed: problem !== undefined });
  }

  return (
    <section ref={section} className="changed-file" aria-label={path}>
      <header className="ws-row">
        <button type="button" className="ws-row-main" aria-expanded={open} onClick={onToggle}>
          <Icon name={open ? "chev-d" : "chev-r"} />
          <FileLabel
            path={path}
            deleted={isDeletion}
            icon={isDeletion ? <Icon name="x" label="Deleted" /> : undefined}
          />
          <LineCounts plus={file.plus} minus={file.minus} />
        </button>
        <IconButton
          icon="open-file"
          size="sm"
          label={`Open ${name} in the editor`}
          tooltip="Open in editor"
          onClick={openInEditor}
        />
        <Menu align="end" trigger={<IconButton icon="dots" size="sm" label={`More for ${name}`} />}>
          {external.map((target) => (
            <MenuItem key={target.id} onSelect={() => openElsewhere(target)}>
              {target.id === "folder" ? target.label : `Open in ${target.label}`}
            </MenuItem>
          ))}
          <MenuSeparator />
          <MenuItem onSelect={() => copy(path)}>Copy path</MenuItem>
          {diff && <MenuItem onSelect={() => copy(diff)}>Copy diff</MenuItem>}
        </Menu>
      </header>
      {open && <Patch file={file} />}
    </section>
  );
}
