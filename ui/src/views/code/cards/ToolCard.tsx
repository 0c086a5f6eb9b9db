import { type CSSProperties, use, useMemo, useState } from "react";
import { editOf } from "@/lib/code/edits/rewind";
import { type Activity, sameItems, selectApprovalsOf, useSessionSelector } from "@/lib/session";
import { isWriteTool, toolTitle } from "@/lib/session/tools/names";
import {
  callDuration,
  errorText,
  failureNote,
  foundNoTests,
  NOT_ALLOWED,
  trimNote,
} from "@/lib/session/tools/summary";
import { lastLines } from "@/lib/session/tools/output";
import { activityTarget } from "@/lib/session/tools/target";
import { fileName } from "@/lib/base/wording";
import { Badge, Button, Icon, type IconName, Spinner } from "@/views/ui";
import { ConversationActionsContext } from "../actions";
import { DiffLines, wholeText } from "./DiffLines";
import { EditReview } from "./EditReview";
import { InlineDiff } from "./InlineDiff";
import { Output } from "./Output";
import "./cards.css";

const MAX_OUTPUT_LINES = 400;

const ICONS: [RegExp, IconName][] = [
  [/^mcp__/, "plug"],
  [/^(run_command|terminal|process_.*)$/, "terminal"],
  [/^(list_dir|glob)$/, "folder"],
  [/^(grep|symbol_search)$/, "search"],
  [/^read_file$/, "file"],
  [/^remember$/, "pencil"],
  [/^repo_map$/, "network"],
  [/^run_tests$/, "activity"],
  [/^(delegate|agent)$/, "branch"],
  [/^(browser|chrome)_/, "globe"],
];

const iconOf = (name: string) =>
  isWriteTool(name) ? "pencil" : (ICONS.find(([pattern]) => pattern.test(name))?.[1] ?? "box");

function fileBadge(path: string) {
  const extension = /\.([^./]+)$/.exec(path)?.[1] ?? "";
  const hue = [...extension].reduce((hash, character) => (hash * 31 + character.charCodeAt(0)) % 360, 0);
  return (
    <span className="file-badge" style={{ "--hue": hue } as CSSProperties}>
      {extension.slice(0, 3) || "fil"}
    </span>
  );
}

function body(activity: Activity) {
  const { name, status, diff, stdout, stderr, inputPreview, previewImage } = activity;
  const running = status === "running";
  const edit = editOf(activity);
  const preview = !diff && !stdout && inputPreview;
  // Beside output only the error stream says something new.
  const error = diff ? undefined : stdout ? stderr : errorText(activity);
  return (
    <div className="tool-card-body">
      {diff && <InlineDiff diff={diff} />}
      {edit && <EditReview edit={edit} />}
      {preview &&
        (isWriteTool(name) ? (
          <Output following className="tool-preview">
            <DiffLines lines={wholeText(preview, "add")} />
          </Output>
        ) : (
          <Output following>{preview}</Output>
        ))}
      {stdout && !diff && <Output following={running}>{lastLines(stdout, MAX_OUTPUT_LINES)}</Output>}
      {error && <Output following={running}>{lastLines(error, MAX_OUTPUT_LINES)}</Output>}
      {running && name === "run_command" && !stdout && !error && <Output>Waiting for output…</Output>}
      {previewImage && <img src={previewImage} alt="Browser screenshot" />}
    </div>
  );
}

/** The card of any call that has no card of its own. */
export function ToolCard({ activity }: { activity: Activity }) {
  const { viewDiff } = use(ConversationActionsContext);
  const [choice, setChoice] = useState<boolean>();
  const { name, status, path, diff, plus = 0, minus = 0, durationMs } = activity;
  const running = status === "running";
  const changedFile = isWriteTool(name) && diff && path;
  const canExpand = Boolean(
    activity.stdout ||
    errorText(activity) ||
    diff ||
    activity.inputPreview ||
    activity.previewImage ||
    (running && name === "run_command"),
  );
  const open = canExpand && (choice ?? ((isWriteTool(name) && Boolean(diff)) || running));
  const target = activityTarget(activity);
  const trimmed = useMemo(() => (running ? undefined : trimNote(activity)), [running, activity]);
  const calls = useMemo(() => [activity], [activity]);
  const approvals = useSessionSelector((state) => selectApprovalsOf(state, calls), sameItems);
  const note = !open && failureNote(activity, approvals);

  return (
    <div className="tool-card" data-open={open} data-status={status}>
      <header>
        <button
          type="button"
          className="step-line"
          aria-expanded={canExpand ? open : undefined}
          disabled={!canExpand}
          onClick={() => setChoice(!open)}
        >
          {changedFile ? (
            <>
              {fileBadge(changedFile)}
              <b className="truncate" title={path}>
                {fileName(changedFile)}
              </b>
              <small className="step-aside">File changes</small>
            </>
          ) : (
            <>
              <Icon name={iconOf(name)} />
              <b title={name}>{toolTitle(name)}</b>
              {target !== name && <code className="truncate">{target}</code>}
            </>
          )}
          <span className="step-figures">
            {(plus > 0 || minus > 0) && (
              <span className="step-counts">
                {plus > 0 && <small data-tone="success">+{plus}</small>}
                {minus > 0 && <small data-tone="danger">−{minus}</small>}
              </span>
            )}
            {durationMs !== undefined && <small>{callDuration(durationMs)}</small>}
          </span>
          {trimmed && <Badge title={trimmed.hint}>{trimmed.label}</Badge>}
          {running && (
            <small>
              <Spinner size={12} /> Running
            </small>
          )}
          {foundNoTests(activity) && <Badge tone="info">No tests found</Badge>}
          {note && (
            <span className="step-error truncate" data-verdict={note === NOT_ALLOWED || undefined}>
              {note}
            </span>
          )}
        </button>
        {viewDiff && path && status === "succeeded" && isWriteTool(name) && (
          <Button variant="ghost" size="sm" className="tool-card-action" onClick={() => viewDiff(path)}>
            View diff
          </Button>
        )}
        {canExpand && <Icon name="chev-r" size={12} className="step-chevron" />}
      </header>
      {open && body(activity)}
    </div>
  );
}
