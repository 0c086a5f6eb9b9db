import { useState } from "react";
import { type OllamaHealth, probeOllama } from "@/lib/models/inference/ollama";
import { recheckActiveModel, useModelAvailability } from "@/lib/models/availability";
import { navigation } from "@/lib/platform/navigation";
import { DEFAULT_OLLAMA_URL, settingsStore, useSettings } from "@/lib/settings";
import { counted } from "@/lib/base/wording";
import { ModelAvailabilityNotice } from "@/views/composer/ModelAvailabilityNotice";
import { Badge, Button, Input } from "@/views/ui";
import { NumberSelect, Row, Section, ToggleRow, useAsync } from "../parts";

const KEEP_ALIVE = { 0: "Unload immediately", 5: "5 minutes", 30: "30 minutes", 120: "2 hours" };

function HealthChip({ health }: { health: OllamaHealth | undefined }) {
  if (!health) return <Badge>Checking…</Badge>;
  if (health.status === "ready")
    return <Badge tone="success">{`Connected · ${counted(health.modelCount, "model")}`}</Badge>;
  if (health.status === "no-models") return <Badge tone="warning">No models</Badge>;
  return <Badge tone="danger">{health.status === "not-installed" ? "Not installed" : "Not running"}</Badge>;
}

function useHealth(address: string): OllamaHealth | undefined {
  useAsync(recheckActiveModel, address);
  const availability = useModelAvailability();
  const isUsable = availability.status === "ok" || availability.status === "replaced";
  // A replacement notice stands through the checks at a new address, so the address asks for a new count.
  const probe = useAsync(async () => (isUsable ? probeOllama() : undefined), `${isUsable} ${address}`);
  if (availability.status === "runtime-unavailable") return availability.health;
  return probe.loading ? undefined : probe.data;
}

export function OllamaSettings() {
  const app = useSettings((settings) => settings.app);
  const update = settingsStore.updateApp;
  const health = useHealth(app.localRuntimeBaseUrl);
  // A blank address is stored as the default, which must not jump into the field while it is retyped.
  const [typed, setTyped] = useState<string>();
  return (
    <Section
      title="Ollama"
      action={
        <>
          <HealthChip health={health} />
          <Button onClick={() => navigation.openSettings("local-models")}>Manage models</Button>
        </>
      }
    >
      {health && health.status !== "ready" && (
        <div className="st-padded">
          <ModelAvailabilityNotice />
        </div>
      )}
      <Row label="Server address" hint={`URL of your Ollama API, usually ${DEFAULT_OLLAMA_URL}.`}>
        <Input
          aria-label="Server address"
          spellCheck={false}
          value={typed ?? app.localRuntimeBaseUrl}
          onBlur={() => setTyped(undefined)}
          onChange={({ target }) => {
            setTyped(target.value);
            update({ localRuntimeBaseUrl: target.value });
          }}
        />
      </Row>
      <Row
        label="Keep model loaded"
        hint="How long Ollama keeps the model in memory after the last request. Longer values reduce reload time but use more RAM."
      >
        <NumberSelect
          label="Keep model loaded"
          value={app.localRuntimeKeepAliveMinutes}
          options={KEEP_ALIVE}
          onChange={(minutes) => update({ localRuntimeKeepAliveMinutes: minutes })}
        />
      </Row>
      <ToggleRow
        label="Cloud tools in local chat"
        summary="Allow web search and image generation while using a local model."
        hint="Those tools still run in the cloud, so your query is sent to Zuvo even when the model is local. Small models often struggle with tool instructions — leave this off if replies look confused."
        checked={app.localRuntimeHostedTools}
        onChange={(on) => update({ localRuntimeHostedTools: on })}
      />
      <ToggleRow
        label="Optimize for your device"
        summary="Match context, output length, and RAM checks to this computer's CPU and memory."
        hint="Default off — full model context. On: shorter history, smaller replies, and RAM checks (chat and coding). Failed local runs can turn this on from the error banner to resend."
        checked={app.ollamaOptimizeForDevice}
        onChange={(on) => update({ ollamaOptimizeForDevice: on })}
      />
    </Section>
  );
}
