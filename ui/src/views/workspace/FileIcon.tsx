import { fileIconName, folderIconName, type IconManifest } from "@/lib/workspace/file-icons";
import { fileName } from "@/lib/base/wording";
import { lazyModule } from "@/views/message/markdown/lazy-module";

const useManifest = lazyModule(async () => {
  const text = await import("material-icon-theme/dist/material-icons.json?raw");
  return JSON.parse(text.default) as IconManifest;
});

export function FileIcon({ path, folder }: { path: string; folder?: "open" | "closed" }) {
  const manifest = useManifest();
  if (!manifest) return <span className="ws-file-icon" />;
  const name = fileName(path);
  const icon = folder ? folderIconName(manifest, name, folder === "open") : fileIconName(manifest, name);
  const picture = fileName(manifest.iconDefinitions[icon]?.iconPath ?? "file.svg");
  return <img className="ws-file-icon" src={`/assets/file-icons/${picture}`} alt="" draggable={false} />;
}
