import { useState } from "react";
import { asNumber } from "@/lib/base/json";
import { clampTerminalCap, settingsStore, useSettings } from "@/lib/settings";
import { Input, SegmentedControl, Select } from "@/views/ui";
import { Row, Section } from "../parts";

const STARTUP_SCREENS = (["Last used", "Chat", "Code"] as const).map((value) => ({ value, label: value }));
const MOTIONS = [
  { value: "System Default", label: "System Default" },
  { value: "Standard", label: "Standard Smooth" },
  { value: "Reduced Motion", label: "Reduced Motion" },
];

export function DesktopPage() {
  const { app, density } = useSettings();
  const [typedCap, setTypedCap] = useState<string>();
  const update = settingsStore.updateApp;

  function changeCap(text: string): void {
    setTypedCap(text);
    const cap = asNumber(text);
    if (cap !== undefined) update({ maxUserTerminals: clampTerminalCap(cap) });
  }

  return (
    <Section>
      <Row label="Default Startup View" summary="Area opened when application starts">
        <SegmentedControl
          label="Default Startup View"
          value={app.startupScreen}
          options={STARTUP_SCREENS}
          onChange={(startupScreen) => update({ startupScreen })}
        />
      </Row>
      <Row label="Default Workspace" summary="Workspace directory to load by default">
        <Input
          aria-label="Default Workspace"
          spellCheck={false}
          value={app.defaultWorkspace}
          onChange={(event) => update({ defaultWorkspace: event.target.value })}
        />
      </Row>
      <Row label="Animation Motion Preference" summary="Smooth transitions vs reduced accessibility motion">
        <Select
          label="Animation Motion Preference"
          value={app.motionPreference}
          options={MOTIONS}
          onChange={(motionPreference) => update({ motionPreference })}
        />
      </Row>
      <Row label="Terminal tabs (you)" summary="Most terminals you can keep open, 1 to 64">
        <Input
          aria-label="Terminal tabs (you)"
          type="number"
          min={1}
          max={64}
          value={typedCap ?? app.maxUserTerminals}
          onChange={(event) => changeCap(event.target.value)}
          onBlur={() => setTypedCap(undefined)}
        />
      </Row>
      <Row label="Density">
        <SegmentedControl
          label="Density"
          value={density}
          options={[
            { value: "default", label: "Default" },
            { value: "compact", label: "Compact" },
          ]}
          onChange={(density) => settingsStore.set({ density })}
        />
      </Row>
      <Row
        label="Panel layout"
        summary="Mirrored puts the history sidebar on the right and the side panels on the left"
      >
        <SegmentedControl
          label="Panel layout"
          value={app.panelLayout}
          options={[
            { value: "default", label: "Default" },
            { value: "mirrored", label: "Mirrored" },
          ]}
          onChange={(panelLayout) => update({ panelLayout })}
        />
      </Row>
    </Section>
  );
}
