import { type ReactNode, useEffect, useMemo, useRef } from "react";
import { isPartialDiff } from "@/lib/base/diff/parse";
import { describeThrown } from "@/lib/platform/errors";
import { gitStore, locateInRepo, selectRepo, type StatusLetter, useGit } from "@/lib/workspace/git/store";
import { ipcClient } from "@/lib/platform/ipc";
import { reachesFileDiffCap } from "@/lib/platform/ipc/areas/git";
import { navigation, useNavigation } from "@/lib/platform/navigation";
import { changeLetter, useAgentChanges, useDiskRevision } from "@/lib/workspace/agent-changes";
import { setDiffMode, useDiffPrefs } from "@/lib/workspace/editor-prefs";
import { parentOf } from "@/lib/workspace/file-names";
import { fileName } from "@/lib/base/wording";
import { EmptyState, ErrorState, IconButton, LoadingState, MenuItem, MenuSeparator } from "@/views/ui";
import { FileIcon } from "../FileIcon";
import { LineCounts } from "../LineCounts";
import { PrefsMenu } from "../PrefsMenu";
import { leavePreview, PreviewHeader } from "../PreviewHeader";
import { StatusMark } from "../StatusMark";
import { useFocusCount, useLoaded } from "../../ui/use-loaded";
import { whileShown } from "../while-shown";
import { DiffCode } from "./DiffCode";
import "./diff.css";

interface FrameProps {
  file: string;
  source: string;
  status?: StatusLetter;
  counts?: { plus: number; minus: number };
  /** Only part of the diff could be read, and the counts are of the whole change. */
  cut?: boolean;
  children: ReactNode;
}

function Frame({ file, source, status, counts, cut, children }: FrameProps) {
  const mode = useDiffPrefs((prefs) => prefs.mode);
  const layouts = (
    <>
      <MenuItem checked={mode === "unified"} onSelect={() => setDiffMode("unified")}>
        Inline
      </MenuItem>
      <MenuItem checked={mode === "split"} onSelect={() => setDiffMode("split")}>
        Side by side
      </MenuItem>
      <MenuSeparator />
    </>
  );
  const title = (
    <div className="ws-title">
      <FileIcon path={file} />
      <h2 className="truncate">{fileName(file)}</h2>
      <span className="ws-detail">({source})</span>
      {status && <StatusMark status={status} />}
      <span className="ws-detail truncate">{parentOf(file)}</span>
      {counts && <LineCounts plus={counts.plus} minus={counts.minus} />}
      {cut && (
        <span
          className="ws-detail"
          title="This diff is too long to be shown whole. The counts are of the whole file."
        >
          Diff cut
        </span>
      )}
    </div>
  );
  return (
    <section className="ws-panel" data-content aria-label="Diff">
      <PreviewHeader title={title}>
        {status !== "D" && (
          <IconButton icon="open-file" label="Open file" onClick={() => navigation.openFile(file)} />
        )}
        <PrefsMenu label="Diff view" switches={["lineNumbers", "scrollPastEnd"]} first={layouts} />
      </PreviewHeader>
      {children}
    </section>
  );
}

function AgentDiff({ file }: { file: string }) {
  const change = useAgentChanges().find(({ path }) => path === file);
  return (
    <Frame file={file} source="Zuvo’s change" status={change && changeLetter(change)} counts={change}>
      {change?.diff ? (
        <DiffCode path={file} diff={change.diff} sides={["Before", "After"]} />
      ) : (
        <EmptyState icon="diff">
          No recorded change for this file. This folder is not a git repository.
        </EmptyState>
      )}
    </Frame>
  );
}

function WorkingTreeDiff({ file, repo, path }: { file: string; repo: string; path: string }) {
  const { staged, changes } = useGit((state) => selectRepo(state, repo));
  const letters = [...staged, ...changes].filter((entry) => entry.path === path).map(({ status }) => status);
  const status = letters.includes("D") ? "D" : letters[0];
  // Once its change is committed or discarded, the file has nothing left to show here.
  const hadChange = useRef(false);
  useEffect(() => {
    if (status) hadChange.current = true;
    else if (hadChange.current) leavePreview();
  }, [status]);
  const revision = [status, staged.length, changes.length, useFocusCount(), useDiskRevision()].join();
  const { value, error } = useLoaded(() => ipcClient.git.fileDiff(path, repo), revision);
  const capped = useMemo(() => value !== undefined && reachesFileDiffCap(value.diff), [value]);
  const cut = useMemo(() => value && (capped || isPartialDiff(value.diff, value)), [value, capped]);
  return (
    <Frame file={file} source="Working Tree" status={status} counts={value} cut={cut}>
      {value ? (
        <DiffCode path={file} diff={value.diff} capped={capped} sides={["Last commit", "Working tree"]} />
      ) : error ? (
        <ErrorState message={describeThrown(error, "Could not read the change.")} />
      ) : (
        <LoadingState />
      )}
    </Frame>
  );
}

function View() {
  const file = useNavigation((state) => state.diffPath);
  const { repos, byRepo, discovered } = useGit();
  useEffect(() => void gitStore.refresh(), []);
  if (!file || !discovered) return <LoadingState />;
  const place = locateInRepo(repos, file);
  // Until its repository's first status comes, the file's change is not known, and a diff read now is read again.
  if (place && byRepo[place.repo]?.loading) return <LoadingState />;
  return place ? <WorkingTreeDiff key={file} file={file} {...place} /> : <AgentDiff key={file} file={file} />;
}

export const GitDiffView = whileShown(({ screen }) => screen === "diff", View);
