import { useEffect, useState } from "react";
import { describeThrown } from "@/lib/platform/errors";
import { type VoiceOptions, type VoicePreferences, voiceService } from "@/lib/chat/voice/service";
import { Field, Select } from "@/views/ui";

export function VoiceOptionsPanel({ onChanged }: { onChanged(): void }) {
  const [options, setOptions] = useState<VoiceOptions>();
  const [error, setError] = useState<string>();
  useEffect(() => {
    voiceService.options().then(setOptions, () => setError("Could not load the voice options."));
  }, []);
  if (!options) return <div className="voice-options">{error ?? "Loading…"}</div>;

  const choose = async (change: Partial<VoicePreferences>) => {
    try {
      await voiceService.savePreference(change);
      setOptions({ ...options, preferences: { ...options.preferences, ...change } });
      setError(undefined);
      onChanged();
    } catch (failure) {
      setError(describeThrown(failure));
    }
  };
  return (
    <div className="voice-options">
      <Field label="Voice" error={error}>
        <Select
          value={options.preferences.voice}
          options={options.voices.map(({ id, label }) => ({ value: id, label }))}
          onChange={(voice) => choose({ voice })}
        />
      </Field>
      <Field label="Language">
        <Select
          value={options.preferences.language}
          options={options.languages.map(({ code, name }) => ({ value: code, label: name }))}
          onChange={(language) => choose({ language })}
        />
      </Field>
    </div>
  );
}
