import type { ReactNode } from "react";
import {
  type EditorSwitch,
  FONT_SIZES,
  TAB_SIZES,
  updateEditorPrefs,
  useEditorPrefs,
} from "@/lib/workspace/editor-prefs";
import { IconButton, Menu, MenuItem, MenuSeparator } from "@/views/ui";
import "./PrefsMenu.css";

const SWITCH_LABELS: Record<EditorSwitch, string> = {
  aiAutocomplete: "AI autocomplete",
  wrap: "Word wrap",
  lineNumbers: "Line numbers",
  minimap: "Minimap",
  indentGuides: "Indent guides",
  whitespace: "Show whitespace",
  scrollPastEnd: "Scroll past end",
};

const ALL_SWITCHES = Object.keys(SWITCH_LABELS) as EditorSwitch[];

interface PrefsMenuProps {
  label: string;
  switches?: EditorSwitch[];
  /** Items above and below the preferences. */
  first?: ReactNode;
  last?: ReactNode;
}

/** The editor preferences. The menu stays open, so that each change can be seen beside it. */
export function PrefsMenu({ label, switches = ALL_SWITCHES, first, last }: PrefsMenuProps) {
  const prefs = useEditorPrefs();
  const choose = (change: Partial<typeof prefs>) => (event: Event) => {
    event.preventDefault();
    updateEditorPrefs(change);
  };

  return (
    <Menu align="end" trigger={<IconButton icon="sliders" label={label} />}>
      {first}
      {switches.map((name) => (
        <MenuItem key={name} checked={prefs[name]} onSelect={choose({ [name]: !prefs[name] })}>
          {SWITCH_LABELS[name]}
        </MenuItem>
      ))}
      <MenuSeparator />
      <div className="prefs-choices" role="group" aria-label="Tab size">
        <span>Tab size</span>
        {TAB_SIZES.map((tabSize) => (
          <MenuItem key={tabSize} checked={prefs.tabSize === tabSize} onSelect={choose({ tabSize })}>
            {tabSize}
          </MenuItem>
        ))}
      </div>
      <div className="prefs-choices" role="group" aria-label="Text size">
        <span>Text size</span>
        {FONT_SIZES.map(({ size, letter, label: name }) => (
          <MenuItem
            key={size}
            title={name}
            checked={prefs.fontSize === size}
            onSelect={choose({ fontSize: size })}
          >
            <span role="img" aria-label={name}>
              {letter}
            </span>
          </MenuItem>
        ))}
      </div>
      {last}
    </Menu>
  );
}
