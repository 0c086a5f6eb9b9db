// The small pieces that all rich blocks are put together from. Each draws nothing when it has no text.
import {
  BookOpen,
  Bot,
  Calendar,
  ChartColumn,
  Check,
  Code,
  Database,
  FileText,
  Globe,
  Image,
  Lightbulb,
  type LucideIcon,
  Mail,
  Rocket,
  Search,
  Settings,
  Shield,
  Star,
  User,
  Zap,
} from "lucide-react";
import { textOf } from "@/lib/base/rich-blocks/chart";
import { Badge, type Tone } from "@/views/ui";
import { Inline } from "./Inline";

const TONES = new Map<unknown, Tone>([
  ["good", "success"],
  ["warn", "warning"],
  ["bad", "danger"],
  ["info", "info"],
  ["neutral", "neutral"],
]);

const ICONS = new Map<unknown, LucideIcon>(
  Object.entries({
    code: Code,
    bulb: Lightbulb,
    idea: Lightbulb,
    chart: ChartColumn,
    bot: Bot,
    globe: Globe,
    web: Globe,
    search: Search,
    shield: Shield,
    security: Shield,
    zap: Zap,
    fast: Zap,
    file: FileText,
    doc: FileText,
    user: User,
    check: Check,
    rocket: Rocket,
    database: Database,
    db: Database,
    mail: Mail,
    email: Mail,
    calendar: Calendar,
    settings: Settings,
    image: Image,
    book: BookOpen,
  }),
);

export const toneOf = (tone: unknown) => TONES.get(tone);

export const line = (
  role: "title" | "big" | "value" | "muted" | "note" | "text",
  text: unknown,
  tone?: unknown,
) =>
  textOf(text) && (
    <div className={`rich-${role}`} data-tone={toneOf(tone)}>
      <Inline text={text} />
    </div>
  );

export const chip = (text: unknown, tone: unknown, key?: number) =>
  textOf(text) && (
    <Badge key={key} tone={toneOf(tone)}>
      {textOf(text)}
    </Badge>
  );

export function glyph(name: unknown) {
  const Glyph = ICONS.get(textOf(name).toLowerCase()) ?? Star;
  return textOf(name) && <Glyph className="rich-glyph" size={18} strokeWidth={1.75} aria-hidden />;
}

export const placeholder = <div className="markdown-placeholder" />;
