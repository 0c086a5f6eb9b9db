// How the blocks written as lines are drawn, by their fence's language.
import { Fragment, type ReactNode } from "react";
import {
  parseCard,
  parseCards,
  parseFlow,
  parseHero,
  parseRank,
  parseSource,
  parseStatus,
} from "@/lib/base/rich-blocks/lines";
import { Badge } from "@/views/ui";
import { WebPicture } from "../../images/WebPicture";
import { Inline } from "./Inline";
import { chip, glyph, line, placeholder } from "./pieces";

function flow(text: string) {
  const boxes = parseFlow(text);
  if (boxes.length === 0) return placeholder;
  const tint = (index: number) =>
    index === 0 ? "info" : index >= 2 && index === boxes.length - 1 ? "neutral" : "success";
  return (
    <div className="rich-flow">
      {boxes.map((box, index) => (
        <Fragment key={index}>
          {index > 0 && <div className="rich-row rich-muted">↓ {chip(box.arrow, "neutral")}</div>}
          <div className="rich-panel" data-tone={tint(index)}>
            {line("title", box.title)}
            {line("muted", box.text)}
          </div>
        </Fragment>
      ))}
    </div>
  );
}

const divided = (rows: ReactNode[]) =>
  rows.length > 0 ? <div className="rich-panel rich-divided">{rows}</div> : placeholder;

const cards = (text: string) =>
  divided(
    parseCards(text).map(({ image, icon, title, text, sourceHost, sourceUrl }, index) => (
      <div key={index}>
        {image && <WebPicture image={{ url: image, caption: title, sourceHost, sourceUrl }} size={88} />}
        {glyph(icon)}
        <div className="rich-grow">
          {line("title", title)}
          {line("muted", text)}
        </div>
      </div>
    )),
  );

const rank = (text: string) =>
  divided(
    parseRank(text).map((item, index) => (
      <div key={index}>
        <div className="rich-grow">
          <div className="rich-row">
            {line("title", /^\d+[.)]/.test(item.title) ? item.title : `${index + 1}. ${item.title}`)}
            {chip(item.badge, "good")}
          </div>
          {line("muted", item.text)}
        </div>
        {line("value", item.value, item.badge && "good")}
      </div>
    )),
  );

function status(text: string) {
  const { title, rows, note } = parseStatus(text);
  if (!title && rows.length === 0) return placeholder;
  return (
    <div className="rich-panel">
      {line("title", title)}
      {rows.map((row, index) => (
        <div key={index} className="rich-row" data-align="between">
          {line("text", row.label)}
          {chip(row.text, row.tone)}
        </div>
      ))}
      {line("note", note)}
    </div>
  );
}

function card(text: string) {
  const { keys, title, badge, value, note, lines } = parseCard(text);
  if (!keys && !title && !badge && !value && !note && lines.length === 0) return placeholder;
  return (
    <div className="rich-panel">
      {keys && (
        <div className="rich-big" data-align="center">
          {keys}
        </div>
      )}
      <div className="rich-row">
        {line("title", title)}
        {chip(badge, "good")}
      </div>
      {line("value", value, "good")}
      {line("note", note)}
      {lines.map(({ kind, text }, index) => (
        <div key={index} className={kind === "heading" ? "rich-title" : `rich-${kind}`}>
          <Inline text={text} />
        </div>
      ))}
    </div>
  );
}

function hero(source: string) {
  const { badge, title, text, tags, buttons, note } = parseHero(source);
  if (!badge && !title && !text && tags.length + buttons.length === 0 && !note) return placeholder;
  return (
    <div className="rich-panel rich-hero">
      {chip(badge, "good")}
      {line("big", title)}
      {line("muted", text)}
      <div className="rich-row">{tags.map((tag, index) => chip(tag, "info", index))}</div>
      <div className="rich-row">
        {buttons.map((label, index) => (
          <span key={index} className="rich-mock-button">
            {label}
          </span>
        ))}
      </div>
      {line("note", note)}
    </div>
  );
}

function source(fence: string) {
  const { text, chip: label } = parseSource(fence);
  if (!text && !label) return placeholder;
  return (
    <div className="rich-row">
      {line("note", text)}
      {label && <Badge>{label}</Badge>}
    </div>
  );
}

export const LINE_BLOCKS: Record<string, (text: string) => ReactNode> = {
  flow,
  cards,
  rank,
  status,
  card,
  hero,
  source,
};
