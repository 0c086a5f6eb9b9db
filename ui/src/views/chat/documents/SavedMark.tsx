import { revealInFolder } from "@/lib/platform/ipc";

export function SavedMark({ path }: { path?: string }) {
  return (
    <span role="status">
      Saved
      {path && (
        <>
          {" · "}
          <button type="button" className="file-link" onClick={() => void revealInFolder(path)}>
            Show in folder
          </button>
        </>
      )}
    </span>
  );
}
