import { navigation, useNavigation } from "@/lib/platform/navigation";
import type { ChangedFile } from "@/lib/session";
import { changeLetter } from "@/lib/workspace/agent-changes";
import { rankByPath } from "@/lib/workspace/file-names";
import { useViewState } from "@/lib/workspace/view-state";
import { Icon } from "@/views/ui";
import { FileLabel } from "../FileLabel";
import { FilterField } from "../FilterField";
import { StatusMark } from "../StatusMark";

const MAX_WITHOUT_FILTER = 8;

/** What the agent changed in a project that has no git repository. */
export function AgentChangeList({ files }: { files: ChangedFile[] }) {
  const [query, setQuery] = useViewState("scp.query", "");
  const [open, setOpen] = useViewState("scp.sessionList", true);
  const selected = useNavigation(({ screen, diffPath }) => (screen === "diff" ? diffPath : undefined));
  const canFilter = files.length > MAX_WITHOUT_FILTER;
  const shown = canFilter && query.trim() ? rankByPath(files, query) : files;

  return (
    <section className="repo" aria-label="Changes">
      {canFilter && <FilterField label="Filter changed files" value={query} onChange={setQuery} />}
      <button
        type="button"
        className="ws-row change-heading ws-heading"
        aria-expanded={open}
        onClick={() => setOpen(!open)}
      >
        <Icon name={open ? "chev-d" : "chev-r"} size={12} />
        <span className="ws-row-main">Changes</span>
        <span className="ws-count">{files.length}</span>
      </button>
      {open && shown.length === 0 && <p className="ws-note">No files match “{query.trim()}”.</p>}
      {open &&
        shown.map((file) => (
          <button
            key={file.path}
            type="button"
            className="ws-row"
            title={file.path}
            aria-current={file.path === selected}
            onClick={() => navigation.show("diff", { diffPath: file.path })}
          >
            <FileLabel path={file.path} deleted={changeLetter(file) === "D"} />
            <StatusMark status={changeLetter(file)} />
          </button>
        ))}
    </section>
  );
}
