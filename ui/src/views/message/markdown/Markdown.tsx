import { memo, useMemo, useRef } from "react";
import { extendSections, NO_SECTIONS } from "@/lib/base/markdown/sections";
import { classNames } from "@/views/ui";
import { MarkdownSection } from "./MarkdownSection";
import { useReveal } from "./use-reveal";
import "./Markdown.css";

/** Finished sections are grouped, so that neither React nor the layout walks all of them for each word. */
const GROUP_SIZE = 16;

interface MarkdownProps {
  text: string;
  streaming?: boolean;
  className?: string;
}

export const Markdown = memo(function Markdown({ text, streaming = false, className }: MarkdownProps) {
  const { shown, live } = useReveal(text, streaming);
  const sections = useRef(NO_SECTIONS);
  sections.current = extendSections(sections.current, shown);
  const { finished, source } = sections.current;

  const grouped = finished.length - (finished.length % GROUP_SIZE);
  const fullGroups = useMemo(
    () =>
      Array.from({ length: grouped / GROUP_SIZE }, (_, group) => (
        <div key={group * GROUP_SIZE} className="markdown-group">
          {finished.slice(group * GROUP_SIZE, (group + 1) * GROUP_SIZE).map((section, index) => (
            <MarkdownSection key={index} text={section} />
          ))}
        </div>
      )),
    [finished, grouped],
  );
  const lastSections = [...finished.slice(grouped), shown.slice(source.length)];
  const lastGroup = (
    <div key={grouped} className="markdown-group">
      {lastSections.map((section, index) => (
        <MarkdownSection key={index} text={section} live={live && index === lastSections.length - 1} />
      ))}
    </div>
  );

  return <div className={classNames("markdown selectable", className)}>{[...fullGroups, lastGroup]}</div>;
});
