import { lazy, Suspense, useEffect, useState } from "react";
import { useStore } from "zustand";
import { useGit } from "@/lib/workspace/git/store";
import { useNavigation } from "@/lib/platform/navigation";
import { useDiskRevision } from "@/lib/workspace/agent-changes";
import { DEFAULT_EDITOR_PREFS, updateEditorPrefs } from "@/lib/workspace/editor-prefs";
import { languageOf, previewKind } from "@/lib/workspace/file-names";
import { TextFile } from "@/lib/workspace/text-file";
import { watchFile } from "@/lib/workspace/watched-files";
import { Markdown } from "@/views/message";
import { Badge, Button, LoadingState, MenuItem, MenuSeparator, Notice, SegmentedControl } from "@/views/ui";
import { PrefsMenu } from "../PrefsMenu";
import { useFocusCount } from "../../ui/use-loaded";
import { CannotPreview } from "./CannotPreview";
import { FileBar } from "./FileBar";

const CodeEditor = lazy(() => import("./CodeEditor"));

const MARKDOWN_VIEWS = [
  { value: "editor", label: "Editor" },
  { value: "preview", label: "Preview" },
] as const;

const RESET_ITEM = (
  <>
    <MenuSeparator />
    <MenuItem onSelect={() => updateEditorPrefs(DEFAULT_EDITOR_PREFS)}>Reset to defaults</MenuItem>
  </>
);

/** Follows the disk whenever the agent, git or another program changes it, and saves on leaving. */
function useTextFile(root: string, path: string): TextFile {
  const [file] = useState(() => new TextFile(root, path));
  const [revision, focusCount, git] = [useDiskRevision(), useFocusCount(), useGit()];
  useEffect(() => void file.load(), [file, revision, focusCount, git]);
  useEffect(() => watchFile(path, () => void file.load()), [file, path]);
  useEffect(() => () => void file.leave(), [file]);
  return file;
}

export function TextPreview({ root, path }: { root: string; path: string }) {
  const file = useTextFile(root, path);
  const { status, saved, draft, truncated, saving, restored, problem, changedOnDisk } = useStore(file.store);
  const reveal = useNavigation(({ searchHit }) => (searchHit?.path === path ? searchHit : undefined));
  const [view, setView] = useState<"editor" | "preview">("editor");
  const language = languageOf(path);

  if (status !== "ready")
    return (
      <>
        <FileBar path={path} />
        {status === "failed" ? <CannotPreview path={path} reason={problem} /> : <LoadingState />}
      </>
    );

  const draftChoices = (
    <>
      <Button size="sm" variant="ghost" onClick={() => file.discardDraft()}>
        Discard
      </Button>
      <Button size="sm" onClick={() => file.save()}>
        Save
      </Button>
    </>
  );

  const diskChoices = (
    <>
      <Button size="sm" variant="ghost" onClick={() => file.discardDraft()}>
        {changedOnDisk === "deleted" ? "Discard" : "Reload"}
      </Button>
      <Button size="sm" onClick={() => file.overwrite()}>
        {changedOnDisk === "deleted" ? "Save" : "Overwrite"}
      </Button>
    </>
  );

  return (
    <>
      <FileBar path={path}>
        {language && <Badge>{language}</Badge>}
        <span>{draft.split("\n").length.toLocaleString()} lines</span>
        {!truncated && (
          <span role="status" data-unsaved={draft !== saved || undefined}>
            {saving ? "Saving…" : draft === saved ? "Saved" : "Unsaved"}
          </span>
        )}
        {previewKind(path) === "markdown" && (
          <SegmentedControl
            label="View"
            value={view}
            options={MARKDOWN_VIEWS}
            onChange={(next) => setView(next)}
          />
        )}
        {view === "editor" && <PrefsMenu label="Editor settings" last={RESET_ITEM} />}
      </FileBar>
      {truncated && <Notice>Only the start of this large file is shown, so it cannot be edited here.</Notice>}
      {problem && <Notice tone="danger">{problem}</Notice>}
      {changedOnDisk && draft !== saved && (
        <Notice tone="warning" action={diskChoices}>
          {changedOnDisk === "deleted"
            ? "This file was deleted after you opened it. Discard your edits, or save them to create it again."
            : restored
              ? "These edits were not saved when you left this file, and it has changed on disk since. Reload it and lose them, or overwrite it with them."
              : "This file was changed on disk after you opened it. Reload it and lose your edits, or overwrite it with them."}
        </Notice>
      )}
      {restored && !changedOnDisk && (
        <Notice tone="warning" action={draftChoices}>
          These edits were not saved when you left this file.
        </Notice>
      )}
      {view === "preview" ? (
        <div className="ws-scroll">
          <Markdown text={draft} className="markdown-preview" />
        </div>
      ) : (
        <Suspense fallback={<LoadingState />}>
          <CodeEditor
            path={path}
            value={draft}
            readOnly={truncated}
            reveal={reveal}
            onChange={(text) => file.edit(text)}
            onSave={() => file.save()}
            // A program in the terminal may have changed the file while the window kept its focus.
            onFocus={() => void file.load()}
            onBlur={() => file.autoSave()}
          />
        </Suspense>
      )}
    </>
  );
}
