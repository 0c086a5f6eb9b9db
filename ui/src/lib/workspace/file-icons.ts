/** The tables of the file-type icon set. */
export interface IconManifest {
  iconDefinitions: Record<string, { iconPath: string }>;
  fileNames: Record<string, string>;
  fileExtensions: Record<string, string>;
  folderNames: Record<string, string>;
}

const lookUp = (table: Record<string, string>, key: string) =>
  Object.hasOwn(table, key) ? table[key] : undefined;

export function fileIconName(manifest: IconManifest, name: string): string {
  const parts = name.toLowerCase().split(".");
  const extensions = parts.slice(1).map((_, at) => parts.slice(at + 1).join("."));
  return (
    lookUp(manifest.fileNames, parts.join(".")) ??
    extensions.map((extension) => lookUp(manifest.fileExtensions, extension)).find(Boolean) ??
    "file"
  );
}

export function folderIconName(manifest: IconManifest, name: string, expanded: boolean): string {
  const closed = lookUp(manifest.folderNames, name.toLowerCase()) ?? "folder";
  if (!expanded) return closed;
  return `${closed}-open` in manifest.iconDefinitions ? `${closed}-open` : "folder-open";
}
