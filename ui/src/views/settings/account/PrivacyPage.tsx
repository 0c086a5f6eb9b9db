import { settingsStore, useSettings } from "@/lib/settings";
import { Select } from "@/views/ui";
import { NumberSelect, Row, Section, ToggleRow } from "../parts";

const REGIONS = ["US-East (Virginia)", "EU-Central (Frankfurt)", "Local Only (Air-gapped)"].map((value) => ({
  value,
  label: value,
}));
const RETENTIONS = { 7: "7 Days", 14: "14 Days", 30: "30 Days (Recommended)", 90: "90 Days", 365: "1 Year" };

export function PrivacyPage() {
  const privacy = useSettings((settings) => settings.privacy);
  const update = settingsStore.updatePrivacy;
  return (
    <>
      <Section>
        <ToggleRow
          label="Usage analytics"
          summary="Only stored: this application sends no usage data of its own; a hosted Zuvo service reads this choice."
          checked={privacy.telemetryEnabled}
          onChange={(telemetryEnabled) => update({ telemetryEnabled })}
        />
      </Section>
      <Section title="Desktop only">
        <ToggleRow
          label="Share automated crash reports"
          summary="Submit sanitized stack traces when tool execution panics."
          checked={privacy.shareCrashReports}
          onChange={(shareCrashReports) => update({ shareCrashReports })}
        />
        <Row
          label="Data residency region"
          summary="Only stored: the project index stays on this computer, and nothing is synchronized or signed by region."
        >
          <Select
            label="Data residency region"
            value={privacy.dataResidency}
            options={REGIONS}
            onChange={(dataResidency) => update({ dataResidency })}
          />
        </Row>
        <Row
          label="Local checkpoint & run retention"
          summary="Only stored: past runs and rollback snapshots are not deleted by age."
        >
          <NumberSelect
            label="Local checkpoint & run retention"
            value={privacy.retentionDays}
            options={RETENTIONS}
            onChange={(retentionDays) => update({ retentionDays })}
          />
        </Row>
      </Section>
    </>
  );
}
