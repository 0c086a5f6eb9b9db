// How the editor and the diff views show code.
import { create } from "zustand";
import { asRecord, oneOf } from "@/lib/base/json";
import { readStored, readStoredJson, writeStored, writeStoredJson } from "@/lib/base/storage";

const STORAGE_KEY = "zuvo.editorPrefs";

export const TAB_SIZES = [2, 4, 8];
export const FONT_SIZES = [
  { size: 11.5, letter: "S", label: "Small" },
  { size: 12.5, letter: "M", label: "Default" },
  { size: 14, letter: "L", label: "Large" },
];

const DEFAULT_SWITCHES = {
  aiAutocomplete: true,
  wrap: true,
  lineNumbers: true,
  minimap: false,
  indentGuides: true,
  whitespace: false,
  scrollPastEnd: false,
};

export const DEFAULT_EDITOR_PREFS = { ...DEFAULT_SWITCHES, tabSize: 2, fontSize: 12.5 };

export type EditorSwitch = keyof typeof DEFAULT_SWITCHES;
export type EditorPrefs = typeof DEFAULT_EDITOR_PREFS;

function storedPrefs(): EditorPrefs {
  const stored = asRecord(readStoredJson(STORAGE_KEY));
  const prefs = { ...DEFAULT_EDITOR_PREFS, wrap: readStored("zuvo.filesWrap") !== "off" };
  for (const name of Object.keys(DEFAULT_SWITCHES) as EditorSwitch[])
    prefs[name] = oneOf(stored[name], [true, false]) ?? prefs[name];
  prefs.tabSize = oneOf(stored.tabSize, TAB_SIZES) ?? prefs.tabSize;
  prefs.fontSize = FONT_SIZES.find(({ size }) => size === stored.fontSize)?.size ?? prefs.fontSize;
  return prefs;
}

export const useEditorPrefs = create(storedPrefs);

export function updateEditorPrefs(change: Partial<EditorPrefs>): void {
  useEditorPrefs.setState(change);
  writeStoredJson(STORAGE_KEY, useEditorPrefs.getState());
}

export const lineHeightFor = (fontSize: number) => Math.round(fontSize * 1.6);

export type DiffMode = "unified" | "split";

export const useDiffPrefs = create<{ mode: DiffMode; wrap: boolean }>(() => ({
  mode: readStored("zuvo.diffMode") === "split" ? "split" : "unified",
  wrap: readStored("zuvo.diffWrap") !== "off",
}));

export function setDiffMode(mode: DiffMode): void {
  useDiffPrefs.setState({ mode });
  writeStored("zuvo.diffMode", mode);
}

export function setDiffWrap(wrap: boolean): void {
  useDiffPrefs.setState({ wrap });
  writeStored("zuvo.diffWrap", wrap ? "on" : "off");
}
