import { type Accent, ACCENTS, nameInitials, settingsStore, useSettings } from "@/lib/settings";
import { Badge, Button, SegmentedControl, useAction } from "@/views/ui";
import { Choices, Row, Section, TextField, useFlash } from "../parts";
import { useDraft } from "../SettingsSession";

const ACCENT_LABELS: Record<Accent, string> = {
  zuvo: "Zuvo",
  teal: "Teal",
  blue: "Blue",
  violet: "Violet",
  rose: "Rose",
};
const ACCENT_OPTIONS = ACCENTS.map((value) => ({
  value,
  label: ACCENT_LABELS[value],
  mark: <span className="st-dot" style={{ background: `var(--${value}-500)` }} />,
}));

export function ProfilePage() {
  const { profile, theme, accent } = useSettings();
  const [draft, setDraft] = useDraft("displayName");
  // A name stored meanwhile, from here or from elsewhere, replaces what was typed over the old one.
  const typed = draft?.base === profile.name ? draft.text : undefined;
  const [saved, setSaved] = useFlash(1800);
  // A failed save changes nothing and says nothing: the field keeps what was typed.
  const { busy, run } = useAction();
  const name = (typed ?? profile.name).trim();

  async function save(): Promise<void> {
    await settingsStore.saveAccountName(name);
    setDraft(undefined);
    setSaved(true);
  }

  return (
    <>
      <div className="st-line st-identity">
        <span className="st-mark" data-large>
          {nameInitials(profile.name)}
        </span>
        <div>
          <div className="st-title">{profile.name || "You"}</div>
          <div className="st-muted">{profile.email}</div>
        </div>
      </div>
      <Section layout="form">
        <div className="st-grid">
          <TextField
            label="Display name"
            value={typed ?? profile.name}
            onChange={(text) => {
              setDraft({ base: profile.name, text });
              setSaved(false);
            }}
          />
          <TextField label="Email address" value={profile.email} />
        </div>
        <div className="st-line">
          <Button
            variant="primary"
            busy={busy}
            disabled={!name || name === profile.name}
            onClick={() => run(save)}
          >
            Save changes
          </Button>
          {saved && (
            <Badge tone="success" role="status">
              Saved
            </Badge>
          )}
        </div>
      </Section>
      <Section title="Appearance">
        <Row label="Light / Dark">
          <SegmentedControl
            label="Light / Dark"
            value={theme}
            options={[
              { value: "light", label: "Light", icon: "sun" },
              { value: "dark", label: "Dark", icon: "moon" },
            ]}
            onChange={(theme) => settingsStore.setAppearance({ theme })}
          />
        </Row>
        <Row label="Primary color">
          <Choices
            label="Primary color"
            value={accent}
            options={ACCENT_OPTIONS}
            onChange={(accent) => settingsStore.setAppearance({ accent })}
          />
        </Row>
      </Section>
    </>
  );
}
