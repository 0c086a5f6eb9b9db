import { useEffect, useEffectEvent, useRef, useState } from "react";
import type { SearchHit } from "@/lib/platform/navigation";
import { useEditorPrefs } from "@/lib/workspace/editor-prefs";
import { editorLanguageOf } from "@/lib/workspace/file-names";
import { editorColumns } from "@/lib/workspace/text-ranges";
import { readViewState, writeViewState } from "@/lib/workspace/view-state";
import { type Editor, FIXED_OPTIONS, monaco, optionsFor } from "./monaco";
import { SelectionChip } from "./SelectionChip";

interface CodeEditorProps {
  path: string;
  value: string;
  readOnly: boolean;
  reveal?: SearchHit;
  onChange(text: string): void;
  onSave(): void;
  onFocus(): void;
  onBlur(): void;
}

/** The file's language is ours to say, also where the library would guess another or none at all. */
function createModel(path: string, value: string): monaco.editor.ITextModel {
  return monaco.editor.createModel(
    value,
    editorLanguageOf(path),
    monaco.Uri.from({ scheme: "file", path: `/${path}` }),
  );
}

/** Marks a search hit until the cursor moves. Returns the function that takes the mark away sooner. */
function revealHit(editor: Editor, hit: SearchHit): () => void {
  const model = editor.getModel();
  const line = Math.min(hit.line, model?.getLineCount() ?? 1);
  const { startColumn, endColumn } = editorColumns(model?.getLineContent(line) ?? "", hit);
  const range = new monaco.Range(line, startColumn, line, endColumn);
  editor.setPosition(range.getStartPosition());
  editor.revealRangeInCenterIfOutsideViewport(range, monaco.editor.ScrollType.Immediate);
  const mark = editor.createDecorationsCollection([{ range, options: { inlineClassName: "editor-hit" } }]);
  const listener = editor.onDidChangeCursorPosition(() => mark.clear());
  return () => {
    listener.dispose();
    mark.clear();
  };
}

export default function CodeEditor({
  path,
  value,
  readOnly,
  reveal,
  onChange,
  onSave,
  onFocus,
  onBlur,
}: CodeEditorProps) {
  const host = useRef<HTMLDivElement>(null);
  const [editor, setEditor] = useState<Editor>();
  const prefs = useEditorPrefs();
  /** The text last given or reported. The model evens out line ends, so its own text cannot tell. */
  const known = useRef(value);
  const report = useEffectEvent(onChange);
  const save = useEffectEvent(onSave);
  const focus = useEffectEvent(onFocus);
  const blur = useEffectEvent(onBlur);

  useEffect(() => {
    if (!host.current) return;
    const model = createModel(path, known.current);
    const options = { ...FIXED_OPTIONS, ...optionsFor(useEditorPrefs.getState()) };
    const created = monaco.editor.create(host.current, {
      ...options,
      model,
      ariaLabel: `Contents of ${path}`,
    });
    const placeKey = `editor.place.${path}`;
    created.restoreViewState(readViewState<monaco.editor.ICodeEditorViewState>(placeKey) ?? null);
    created.onDidChangeModelContent(({ isFlush }) => {
      if (!isFlush) report((known.current = model.getValue(undefined, true)));
    });
    created.onDidFocusEditorWidget(() => focus());
    created.onDidBlurEditorWidget(() => blur());
    created.onKeyDown((event) => {
      if (!event.equals(monaco.KeyMod.CtrlCmd | monaco.KeyCode.KeyS)) return;
      event.preventDefault();
      save();
    });
    setEditor(created);
    return () => {
      writeViewState(placeKey, created.saveViewState());
      created.dispose();
      model.dispose();
    };
  }, [path]);

  useEffect(() => {
    if (!editor || value === known.current) return;
    const place = editor.saveViewState();
    editor.setValue((known.current = value));
    editor.restoreViewState(place);
  }, [editor, value]);

  useEffect(() => {
    editor?.updateOptions({ ...optionsFor(prefs), readOnly });
    editor?.getModel()?.updateOptions({ tabSize: prefs.tabSize });
  }, [editor, prefs, readOnly]);

  useEffect(() => editor && reveal && revealHit(editor, reveal), [editor, reveal]);

  return (
    <div className="editor-frame">
      <div ref={host} className="editor-host" />
      {editor && <SelectionChip editor={editor} path={path} />}
    </div>
  );
}
