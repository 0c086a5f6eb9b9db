import { useEffect } from "react";
import { getVersion, refreshLocalModels, useLocalModels } from "@/lib/inference/ollama";
import { ipcClient } from "@/lib/ipc";
import { restorePendingDownloads, useDownloads } from "@/lib/local-models/downloads";
import { formatBytes, formatMemory } from "@/lib/local-models/wording";
import { RuntimeProblemNotice } from "@/views/chat/RuntimeProblemNotice";
import { Badge } from "@/views/ui";
import { useFocusCount } from "@/views/workspace/use-loaded";
import { Figures, useAsync } from "../parts";
import { Catalogue } from "./Catalogue";
import { InstalledModels } from "./InstalledModels";
import { MachineContext } from "./machine";

function Summary({ memoryMb }: { memoryMb: number | undefined }) {
  const models = useLocalModels((state) => state.models);
  const downloads = useDownloads((state) => state.items);
  const count = (...statuses: string[]) => downloads.filter(({ status }) => statuses.includes(status)).length;
  const [active, waiting] = [count("downloading"), count("queued", "paused")];
  const [first = "None", second] = [
    active > 0 ? `${active} active` : "",
    waiting > 0 ? `${waiting} waiting` : "",
  ].filter(Boolean);
  return (
    <div className="st-stack">
      <Figures
        items={[
          { label: "Installed", value: models.length, detail: models.length === 1 ? "model" : "models" },
          {
            label: "Disk used",
            value: formatBytes(models.reduce((sum, { size = 0 }) => sum + size, 0)),
            detail: "by local models",
          },
          { label: "Downloads", value: first, detail: second },
          { label: "Memory", value: formatMemory(memoryMb), detail: "on this computer" },
        ]}
      />
      {memoryMb !== undefined && (
        <div className="st-chips st-muted">
          {`Will it run on this PC? (${Math.round(memoryMb / 1024)} GB RAM)`}
          <Badge tone="success">Easy</Badge> headroom <Badge tone="success">OK</Badge> should run{" "}
          <Badge tone="accent">Tight</Badge> close other apps <Badge tone="warning">Too big</Badge> skip or
          smaller tag
        </div>
      )}
    </div>
  );
}

export function LocalModelsPanel() {
  const health = useLocalModels((state) => state.health);
  const ready = health?.status === "ready" || health?.status === "no-models";
  const memoryMb = useAsync(ipcClient.system.snapshot).data?.memoryTotalMb;
  const version = useAsync(async () => (ready ? getVersion() : undefined), ready).data;
  useAsync(refreshLocalModels, useFocusCount());
  useEffect(restorePendingDownloads, []);
  return (
    <MachineContext value={{ ready, memoryMb, version }}>
      <Summary memoryMb={memoryMb} />
      {health && !ready && (
        <RuntimeProblemNotice
          health={health}
          showBrowse={false}
          showCloudFallback={false}
          onCheck={() => refreshLocalModels()}
        />
      )}
      {ready && <InstalledModels />}
      <Catalogue />
    </MachineContext>
  );
}
