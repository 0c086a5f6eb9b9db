import { useEffect, useRef, useState } from "react";
import {
  type AboutYou,
  personalization,
  saveAboutYou,
  type UserMemory,
  type UserPersonalization,
} from "@/lib/settings/account/personalization";
import { Badge, Button, LoadingState, useAction } from "@/views/ui";
import { Choices, Row, Section, TextField, ToggleRow, useAsync, useFlash } from "../parts";
import { useDraft, usePersonalizationRecord } from "../SettingsSession";

const STYLE_TONES = Object.entries({
  default: "Default",
  professional: "Professional",
  friendly: "Friendly",
  concise: "Concise",
  creative: "Creative",
  empathetic: "Empathetic",
}).map(([value, label]) => ({ value, label }));
const ABOUT_FIELDS = ["nickname", "occupation", "aboutYou"] as const;
/** A failed load or save of this page says nothing: the page keeps what it showed. */
const keepAsShown = () => undefined;

function Memories({ onForgotten }: { onForgotten(): void }) {
  const memories = useAsync(personalization.memories);
  const list = useRef<HTMLDivElement>(null);
  const loaded = memories.data !== undefined;
  // The list opens below the button, which is often at the foot of the page.
  useEffect(() => list.current?.scrollIntoView({ block: "nearest" }), [loaded]);
  const forget = (memory: UserMemory) =>
    personalization.forget(memory.key).then(() => {
      memories.set((all) => all?.filter((other) => other !== memory));
      onForgotten();
    }, keepAsShown);
  return (
    <div ref={list} className="st-rows">
      {memories.data === undefined ? (
        !memories.error && <LoadingState />
      ) : memories.data.length === 0 ? (
        <p className="st-muted st-padded">No memories yet.</p>
      ) : (
        memories.data.map((memory) => (
          <Row key={memory.id} label={memory.key} summary={memory.value}>
            <Button size="sm" onClick={() => forget(memory)}>
              Delete
            </Button>
          </Row>
        ))
      )}
    </div>
  );
}

export function PersonalizationPage() {
  const { data: record, set } = usePersonalizationRecord();
  const [draft, setDraft] = useDraft("aboutYou");
  const typed = draft ?? {};
  const [memoriesShown, showMemories] = useState(false);
  const [saved, setSaved] = useFlash(1600);
  const { busy, run } = useAction();

  const shown = (field: keyof AboutYou) => typed[field] ?? record?.[field] ?? "";
  const bind = (field: keyof AboutYou) => ({
    value: shown(field),
    onChange: (text: string) => setDraft({ ...typed, [field]: text }),
  });
  const changed = ABOUT_FIELDS.some((field) => shown(field).trim() !== (record?.[field] ?? ""));
  const update = (patch: Partial<UserPersonalization>) =>
    personalization.update(patch).then((next) => set(() => next), keepAsShown);
  const countOneLess = () =>
    set((before) => before && { ...before, memoryCount: Math.max(0, (before.memoryCount ?? 0) - 1) });

  async function save(): Promise<void> {
    const next = await saveAboutYou({
      nickname: shown("nickname").trim(),
      occupation: shown("occupation").trim(),
      aboutYou: shown("aboutYou").trim(),
    });
    set(() => next);
    setDraft(undefined);
    setSaved(true);
  }

  return (
    <>
      <Section title="Base style and tone" layout="plain">
        <Choices
          label="Base style and tone"
          columns={3}
          options={STYLE_TONES}
          value={record?.baseStyleTone}
          disabled={!record}
          onChange={(baseStyleTone) => update({ baseStyleTone })}
        />
      </Section>
      <Section title="About you" layout="form">
        <div className="st-grid">
          <TextField label="Nickname" placeholder="How should Zuvo call you?" {...bind("nickname")} />
          <TextField label="Occupation" placeholder="e.g. Software engineer" {...bind("occupation")} />
        </div>
        <TextField
          label="More about you"
          rows={3}
          placeholder="Interests, goals, context Zuvo should know…"
          {...bind("aboutYou")}
        />
        <div className="st-line">
          <Button variant="primary" busy={busy} disabled={!record || !changed} onClick={() => run(save)}>
            Save about you
          </Button>
          {saved && (
            <Badge tone="success" role="status">
              Saved
            </Badge>
          )}
        </div>
      </Section>
      <Section title="Memory">
        <ToggleRow
          label="Enable memory"
          summary="When off, Zuvo won't save or use remembered facts."
          checked={record?.memoryEnabled ?? true}
          disabled={!record}
          onChange={(memoryEnabled) => update({ memoryEnabled })}
        />
        <Row
          label="Stored memories"
          summary={record?.memoryCount ? `${record.memoryCount} memories saved` : "No memories saved yet"}
        >
          <Button onClick={() => showMemories(!memoriesShown)}>
            {memoriesShown ? "Hide" : "View all memories"}
          </Button>
        </Row>
        {memoriesShown && <Memories onForgotten={countOneLess} />}
      </Section>
    </>
  );
}
