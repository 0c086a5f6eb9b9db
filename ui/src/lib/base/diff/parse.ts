// Reads unified diffs, of one file or of several in a row.

export interface DiffLine {
  kind: "add" | "remove" | "context";
  text: string;
  oldNumber?: number;
  newNumber?: number;
  /** The file ends with this line, and no line break follows it. */
  noNewline?: boolean;
  /** The diff shows a carriage return at the end of this line. */
  crlf?: boolean;
}

export interface DiffHunk {
  /** Empty for the lines of an added or deleted file that came without a hunk header. */
  header: string;
  oldStart: number;
  newStart: number;
  lines: DiffLine[];
  /**
   * The bytes of the diff that were left out before these lines, which a diff too long to be read whole loses
   * from its middle. Its lines carry no numbers, since where they stand in the file is not known.
   */
  cut?: number;
  /**
   * The text was cut after these lines, at its size cap. When the header tells, `old` and `new` count the lines of
   * each side that this hunk left out; `more` says that hunks after it may be lost as well, as in a changed file.
   */
  rest?: { old?: number; new?: number; more?: boolean };
}

export interface FileDiff {
  path?: string;
  /** The header names no old file, or the old range is empty. */
  created: boolean;
  /** The header names no new file, or the new range is empty. */
  deleted: boolean;
  hunks: DiffHunk[];
}

const HUNK_HEADER = /^@@ -(\d+)(?:,(\d+))? \+(\d+)(?:,(\d+))? @@/;
const CUT_SUMMARY = /^… \+\d+ −\d+ lines in \d+ hunks; \d+ hunks omitted/m;
const NO_FILE = "/dev/null";
/** The line that stands for the middle of an output too long to be read whole. */
const OMITTED = /^\[… (\d+) bytes omitted from the middle of the output …\]$/;

/** Whether the back end left hunks out of this diff to keep it short. */
export const isCutDiff = (diff: string) => CUT_SUMMARY.test(diff);

export interface DiffOptions {
  /** The text was cut at a size cap: the hunk it ends in lost the lines after it. */
  capped?: boolean;
}

class DiffReader {
  readonly files: FileDiff[] = [];
  private hunk: DiffHunk | undefined;
  private oldNumber = 1;
  private newNumber = 1;
  /** Lines that the hunk's header promised and that are still to come. While any are, nothing is a header. */
  private oldLeft = 0;
  private newLeft = 0;
  /** Off after a cut, until a hunk header says again where the lines stand. */
  private numbered = true;

  constructor(private readonly options: DiffOptions) {}

  read(lines: string[]): void {
    for (let at = 0; at < lines.length; at++) {
      const line = lines[at] ?? "";
      const next = lines[at + 1] ?? "";
      const inHunk = this.oldLeft > 0 || this.newLeft > 0;
      const range = HUNK_HEADER.exec(line);
      const omitted = OMITTED.exec(line);
      if (omitted) this.startCut(Number(omitted[1]));
      else if (range) this.startHunk(line, range);
      else if (line.startsWith("\\")) this.markNoNewline();
      else if (line.startsWith("diff ")) this.endHunk();
      else if (!inHunk && line.startsWith("--- ") && next.startsWith("+++ ")) {
        this.startFile(line.slice(4), next.slice(4));
        at++;
      } else if (/^[+-]/.test(line) || (this.hunk && (line.startsWith(" ") || inHunk))) this.addLine(line);
    }
    if (this.options.capped) this.markRest();
  }

  private get file(): FileDiff {
    if (this.files.length === 0) this.files.push({ created: false, deleted: false, hunks: [] });
    return this.files.at(-1) as FileDiff;
  }

  private endHunk(): void {
    this.hunk = undefined;
    this.oldLeft = this.newLeft = 0;
    this.oldNumber = this.newNumber = 1;
    this.numbered = true;
  }

  /** The hunk that a capped text ends in, before the lines its header promised or after a cut, lost its end. */
  private markRest(): void {
    const { hunk, oldLeft, newLeft } = this;
    if (!hunk || (oldLeft <= 0 && newLeft <= 0)) return;
    if (!Number.isFinite(oldLeft) || !Number.isFinite(newLeft)) return void (hunk.rest = {});
    const { created, deleted } = this.file;
    hunk.rest = { old: Math.max(oldLeft, 0), new: Math.max(newLeft, 0), more: !created && !deleted };
  }

  private startCut(bytes: number): void {
    this.hunk = { header: "", oldStart: 0, newStart: 0, lines: [], cut: bytes };
    this.file.hunks.push(this.hunk);
    this.oldLeft = this.newLeft = Infinity;
    this.numbered = false;
  }

  private startFile(oldName: string, newName: string): void {
    this.endHunk();
    const deleted = newName.startsWith(NO_FILE);
    const path = (deleted ? oldName : newName).replace(/[\t\r][^]*/, "").replace(/^[ab]\//, "");
    this.files.push({ path, created: oldName.startsWith(NO_FILE), deleted, hunks: [] });
  }

  private startHunk(header: string, [, oldStart, oldCount = "1", newStart, newCount = "1"]: string[]): void {
    this.oldNumber = Number(oldStart);
    this.newNumber = Number(newStart);
    this.oldLeft = Number(oldCount);
    this.newLeft = Number(newCount);
    this.numbered = true;
    if (this.oldNumber === 0 && this.oldLeft === 0) this.file.created = true;
    if (this.newNumber === 0 && this.newLeft === 0) this.file.deleted = true;
    this.hunk = { header, oldStart: this.oldNumber, newStart: this.newNumber, lines: [] };
    this.file.hunks.push(this.hunk);
  }

  private addLine(raw: string): void {
    if (!this.hunk) this.file.hunks.push((this.hunk = { header: "", oldStart: 1, newStart: 1, lines: [] }));
    const kind = raw.startsWith("+") ? "add" : raw.startsWith("-") ? "remove" : "context";
    const line: DiffLine = { kind, text: raw.replace(/^[ +-]|\r$/g, "") };
    if (raw.endsWith("\r")) line.crlf = true;
    if (kind !== "add") {
      if (this.numbered) line.oldNumber = this.oldNumber++;
      this.oldLeft--;
    }
    if (kind !== "remove") {
      if (this.numbered) line.newNumber = this.newNumber++;
      this.newLeft--;
    }
    this.hunk.lines.push(line);
  }

  private markNoNewline(): void {
    const last = this.hunk?.lines.at(-1);
    if (last) last.noNewline = true;
  }
}

export function parseDiff(diff: string, options: DiffOptions = {}): FileDiff[] {
  const reader = new DiffReader(options);
  reader.read(diff.replace(/\n$/, "").split("\n"));
  return reader.files;
}

/** Whether the diff shows less than the whole change that `counts` describe. */
export function isPartialDiff(diff: string, counts: { plus: number; minus: number }): boolean {
  const shown = countDiffLines(diff);
  const cut = parseDiff(diff).some((file) => file.hunks.some((hunk) => hunk.cut !== undefined));
  return cut || shown.plus < counts.plus || shown.minus < counts.minus;
}

export function countDiffLines(diff: string): { plus: number; minus: number } {
  const lines = parseDiff(diff).flatMap((file) => file.hunks.flatMap((hunk) => hunk.lines));
  const count = (kind: DiffLine["kind"]) => lines.filter((line) => line.kind === kind).length;
  return { plus: count("add"), minus: count("remove") };
}
