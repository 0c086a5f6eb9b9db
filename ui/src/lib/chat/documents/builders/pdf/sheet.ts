// Pages being laid out, as lists of marks. Coordinates are PDF's: points, upwards from the bottom left.
import type { FigureImage, Inline } from "../../model";
import { textWidth, type Rgb, type Template } from "../templates";
import { widthOf, type Line, type Segment, type TextStyle, type Typesetter } from "./typesetter";

export interface Box {
  x: number;
  y: number;
  width: number;
  height: number;
}

export type Mark =
  | { kind: "text"; x: number; y: number; segment: Segment }
  | { kind: "box"; box: Box; fill?: Rgb; border?: Rgb }
  | { kind: "image"; box: Box; image: FigureImage };

export type Page = Mark[];

interface Placement {
  indent?: number;
  centred?: boolean;
  /** Room that must remain below the first lines. */
  keepWith?: number;
}

/** The baseline's distance below the top of its line, as a share of the line height. */
export const BASELINE = 0.78;

export class Sheet {
  readonly pages: Page[] = [];
  readonly left: number;
  readonly width: number;
  readonly top: number;
  readonly body: TextStyle;
  /** The top of what is drawn next. */
  y = 0;
  /** The page that is drawn on. */
  page: Page = [];

  constructor(
    readonly template: Template,
    readonly typesetter: Typesetter,
  ) {
    this.left = template.margins.left;
    this.width = textWidth(template);
    this.top = template.page.height - template.margins.top;
    this.body = { face: template.fonts.body, size: template.size.body, color: template.color.ink };
  }

  get room() {
    return this.y - this.template.margins.bottom;
  }

  get textHeight() {
    return this.top - this.template.margins.bottom;
  }

  get gap() {
    return this.body.size * this.template.paragraphGap;
  }

  headingStyle(size: number): TextStyle {
    return { face: this.template.fonts.heading, size, bold: true, color: this.template.color.heading };
  }

  lineHeight(style: TextStyle = this.body) {
    return style.size * this.template.leading;
  }

  startPage() {
    this.page = [];
    this.pages.push(this.page);
    this.y = this.top;
  }

  require(height: number) {
    if (height > this.room && this.y < this.top) this.startPage();
  }

  fill(box: Box, fill: Rgb) {
    this.page.push({ kind: "box", box, fill });
  }

  rule(y: number, thickness: number, color: Rgb, x = this.left, width = this.width) {
    this.fill({ x, y: y - thickness / 2, width, height: thickness }, color);
  }

  text(line: Line, startX: number, baseline: number) {
    let x = startX;
    for (const segment of line) {
      this.page.push({ kind: "text", x, y: baseline, segment });
      if (segment.underline) this.rule(baseline - 1.5, 0.5, segment.color, x, segment.width);
      x += segment.width;
    }
  }

  /** Draws lines downwards from the current position, over as many pages as they need. */
  flow(lines: Line[], style: TextStyle, { indent = 0, centred, keepWith = 0 }: Placement = {}) {
    const height = this.lineHeight(style);
    this.require(height * Math.min(2, lines.length) + keepWith);
    for (const line of lines) {
      this.require(height);
      const offset = centred ? (this.width - widthOf(line)) / 2 : indent;
      this.text(line, this.left + offset, this.y - height * BASELINE);
      this.y -= height;
    }
  }

  paragraph(inlines: Inline[], style: TextStyle, placement: Placement = {}) {
    this.flow(this.typesetter.lines(inlines, style, this.width - (placement.indent ?? 0)), style, placement);
  }
}
