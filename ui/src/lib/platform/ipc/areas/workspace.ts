import { call } from "../call";
import { transport } from "../transport";

export interface WorkspaceInfo {
  path: string;
  name: string;
  is_trusted: boolean;
}

export interface TreeEntry {
  path: string;
  name: string;
  isDir: boolean;
  depth: number;
}

export interface WorkspaceFile {
  path: string;
  content: string;
  truncated: boolean;
}

export interface WorkspaceImage {
  path: string;
  mime: string;
  base64Data: string;
  bytes: number;
}

export interface SearchOptions {
  query: string;
  caseSensitive?: boolean;
  wholeWord?: boolean;
  regex?: boolean;
  include?: string;
  exclude?: string;
}

export interface SearchMatch {
  line: number;
  column: number;
  length: number;
  preview: string;
  previewStart: number;
  previewLength: number;
}

export interface SearchFileMatches {
  path: string;
  matches: SearchMatch[];
}

export interface WorkspaceSearchResult {
  files: SearchFileMatches[];
  totalMatches: number;
  limitHit: boolean;
}

export interface PickedFile {
  name: string;
  /** Null for a file over 50 MiB. */
  dataBase64: string | null;
}

export const workspace = {
  /** Null when the dialog was cancelled. */
  pickFolder: (): Promise<string | null> => call("workspace_pick_folder"),
  open: (path: string): Promise<WorkspaceInfo> => call("workspace_open", { path }),
  info: (): Promise<WorkspaceInfo> => call("workspace_info"),
  createDefaultFolder: (name: string): Promise<string> => call("workspace_create_default_folder", { name }),
  setTrust: (path: string, trust: boolean): Promise<void> => call("workspace_trust_set", { path, trust }),
  listTree: (subPath?: string, maxDepth?: number, respectGitignore?: boolean): Promise<TreeEntry[]> =>
    call("workspace_list_tree", { subPath, maxDepth, respectGitignore }),
  readFile: (path: string): Promise<WorkspaceFile> => call("workspace_read_file", { path }),
  writeFile: (path: string, content: string): Promise<void> =>
    call("workspace_write_file", { path, content }),
  rename: (from: string, to: string): Promise<void> => call("workspace_rename", { from, to }),
  copy: (from: string, to: string): Promise<void> => call("workspace_copy", { from, to }),
  delete: (path: string): Promise<void> => call("workspace_delete", { path }),
  readImage: (path: string): Promise<WorkspaceImage> => call("workspace_read_image", { path }),
  /** Makes an audio or video file loadable and answers the address that the page can play it from. */
  mediaUrl: async (path: string): Promise<string> =>
    transport.mediaUrl(await call("workspace_media_path", { path })),
  search: (options: SearchOptions): Promise<WorkspaceSearchResult> => call("workspace_search", { options }),
  /** Watches these files, and no others, for "workspace://file-changed". */
  watchFiles: (paths: string[]): Promise<void> => call("workspace_watch_files", { paths }),
};

export const attachments = {
  /** An empty list of extensions admits any file. */
  pick: (extensions: string[]): Promise<PickedFile[]> => call("attachment_pick", { extensions }),
};

export const documents = {
  /** Answers the saved path, or null when the dialog was cancelled. */
  save: (fileName: string, base64Data: string): Promise<string | null> =>
    call("document_save", { fileName, base64Data }),
};

export const plans = {
  save: (conversationId: string, title: string, markdown: string): Promise<string> =>
    call("plan_save", { conversationId, title, markdown }),
};
