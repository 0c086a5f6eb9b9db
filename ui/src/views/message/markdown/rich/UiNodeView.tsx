import { type ReactNode, use } from "react";
import { asList, asNumber } from "@/lib/base/json";
import { openLink } from "@/lib/platform/links";
import { clamp } from "@/lib/base/numbers";
import { readChart, textOf } from "@/lib/base/rich-blocks/chart";
import { httpsAddress } from "@/lib/base/rich-blocks/lines";
import type { UiItem, UiNode } from "@/lib/base/rich-blocks/ui-tree";
import { Button, Icon, Kbd } from "@/views/ui";
import { type MessageActions, MessageActionsContext } from "../actions";
import { Formula } from "../Formula";
import { Link } from "../../Link";
import { Calculator } from "./Calculator";
import { Chart } from "./Chart";
import { Inline } from "./Inline";
import { chip, glyph, line, toneOf } from "./pieces";
import { Stat } from "./Stat";
import { UiTabs } from "./UiTabs";

const childrenOf = (parent: UiItem) =>
  parent.children.map((child, index) => <UiNodeView key={index} node={child} />);

const meter = (label: unknown, display: unknown, percent: number, tone?: unknown, key?: number) => (
  <div key={key} className="rich-meter" data-tone={toneOf(tone) ?? "info"}>
    <div className="rich-row" data-align="between">
      {line("text", label)}
      {line("muted", display)}
    </div>
    <span>
      <span style={{ width: `${percent}%` }} />
    </span>
  </div>
);

function table({ fields }: UiNode) {
  const row = (cells: unknown, Cell: "th" | "td") =>
    asList(cells).map((cell, column) => (
      <Cell key={column} data-align={textOf(asList(fields.align)[column])}>
        <Inline text={cell} />
      </Cell>
    ));
  return (
    <div className="markdown-table">
      <table>
        <thead>
          <tr>{row(fields.columns, "th")}</tr>
        </thead>
        <tbody>
          {asList(fields.rows).map((cells, index) => (
            <tr key={index}>{row(cells, "td")}</tr>
          ))}
        </tbody>
      </table>
    </div>
  );
}

function card(node: UiNode) {
  const { icon, title, subtitle, badge, badgeTone = "good", footer, sourceName, tone } = node.fields;
  const source = httpsAddress(node.fields.sourceUrl);
  return (
    <div className="rich-panel" data-tone={toneOf(tone)}>
      <div className="rich-row">
        {glyph(icon)}
        {line("title", title)}
        {chip(badge, badgeTone)}
      </div>
      {line("muted", subtitle)}
      {childrenOf(node)}
      {line("note", footer)}
      {source && <Link href={source}>{textOf(sourceName) || new URL(source).hostname}</Link>}
    </div>
  );
}

function bars({ fields, items }: UiNode) {
  const values = items.map((item) => asNumber(item.fields.value) ?? 0);
  const max = Math.max(1, asNumber(fields.max) ?? Math.max(...values));
  return items.map(({ fields: bar }, index) =>
    meter(
      bar.label,
      bar.display ?? bar.value,
      clamp(((values[index] ?? 0) / max) * 100, 2, 100),
      bar.tone,
      index,
    ),
  );
}

function rating({ fields }: UiNode) {
  const max = clamp(Math.round(asNumber(fields.max) ?? 5), 1, 10);
  const value = clamp(asNumber(fields.value) ?? 0, 0, max);
  return (
    <div className="rich-row">
      <span className="rich-stars" role="img" aria-label={`${value} of ${max}`}>
        {"★".repeat(Math.round(value)).padEnd(max, "☆")}
      </span>
      {line("muted", fields.label)}
    </div>
  );
}

function button({ fields }: UiNode, { sendPrompt }: MessageActions) {
  const [prompt, url] = [textOf(fields.ask), httpsAddress(fields.url)];
  const press = () => (prompt && sendPrompt ? sendPrompt(prompt) : url && openLink(url));
  return (
    <Button variant={fields.primary === false ? "secondary" : "primary"} title={url} onClick={press}>
      {textOf(fields.text)}
    </Button>
  );
}

const sequence = ({ type, items }: UiNode) => (
  <ol className="rich-sequence" data-kind={type}>
    {items.map(({ fields }, index) => (
      <li key={index}>
        {line("note", fields.time)}
        {line("title", fields.title)}
        {line("muted", fields.text)}
      </li>
    ))}
  </ol>
);

const rows = (node: UiNode, draw: (fields: UiItem["fields"]) => ReactNode, align?: string) =>
  node.items.map((item, index) => (
    <div key={index} className="rich-row" data-align={align}>
      {draw(item.fields)}
    </div>
  ));

const VIEWS: Record<UiNode["type"], (node: UiNode, actions: MessageActions) => ReactNode> = {
  stack: (node) => (
    <div className="rich-stack" data-gap={textOf(node.fields.gap)}>
      {childrenOf(node)}
    </div>
  ),
  row: (node) => (
    <div className="rich-row" data-gap={textOf(node.fields.gap)} data-align={textOf(node.fields.align)}>
      {childrenOf(node)}
    </div>
  ),
  grid: (node) => (
    <div
      className="rich-grid"
      data-gap={textOf(node.fields.gap)}
      style={{
        gridTemplateColumns: `repeat(${clamp(Math.round(asNumber(node.fields.cols) ?? 2), 1, 4)}, minmax(0, 1fr))`,
      }}
    >
      {childrenOf(node)}
    </div>
  ),
  card,
  divider: () => <hr />,
  heading: ({ fields }) =>
    line(fields.level === 1 ? "big" : fields.level === 2 ? "value" : "title", fields.text),
  text: ({ fields }) => (
    <div
      className={fields.tone === "muted" ? "rich-muted" : "rich-text"}
      data-tone={toneOf(fields.tone)}
      data-size={textOf(fields.size)}
      data-align={textOf(fields.align)}
      data-bold={fields.bold === true}
    >
      <Inline text={fields.text} />
    </div>
  ),
  badge: ({ fields }) => chip(fields.text, fields.tone),
  tags: ({ items }) => (
    <div className="rich-row">
      {items.map(({ fields }, index) => chip(fields.text, fields.tone ?? "info", index))}
    </div>
  ),
  stat: ({ fields }) => <Stat fields={fields} />,
  list: ({ fields, items }) => {
    const List = fields.ordered ? "ol" : "ul";
    return (
      <List>
        {items.map((item, index) => (
          <li key={index}>
            {glyph(item.fields.icon)} <Inline text={item.fields.text} />
          </li>
        ))}
      </List>
    );
  },
  keyvalue: (node) => (
    <div className="rich-divided">
      {rows(
        node,
        ({ label, value }) => (
          <>
            {line("muted", label)}
            {line("text", value)}
          </>
        ),
        "between",
      )}
    </div>
  ),
  callout: ({ fields }) => (
    <div className="rich-panel rich-callout" data-tone={toneOf(fields.tone) ?? "info"}>
      {line("title", fields.title)}
      {line("text", fields.text)}
    </div>
  ),
  quote: ({ fields }) => (
    <blockquote>
      {line("text", fields.text)}
      {line("note", textOf(fields.by) && `— ${textOf(fields.by)}`)}
    </blockquote>
  ),
  kbd: ({ fields }) => (
    <div className="rich-row">
      {[fields.keys].flat().map((key, index) => (
        <Kbd key={index}>{textOf(key)}</Kbd>
      ))}
    </div>
  ),
  table,
  progress: ({ fields }) => {
    const percent = Math.round(clamp(asNumber(fields.value) ?? 0, 0, 100));
    return meter(fields.label, `${percent}%`, percent, fields.tone);
  },
  bars: (node) => (
    <div className="rich-stack" data-gap="sm">
      {bars(node)}
    </div>
  ),
  timeline: sequence,
  steps: sequence,
  checklist: (node) => (
    <div className="rich-stack" data-gap="xs">
      {rows(node, ({ text, done }) => (
        <>
          <Icon name={done ? "check-circle" : "circle"} label={done ? "Done" : "Not done"} />
          {line(done ? "muted" : "text", text)}
        </>
      ))}
    </div>
  ),
  rating,
  image: ({ fields }) =>
    httpsAddress(fields.url) && (
      <figure>
        <img
          src={httpsAddress(fields.url)}
          alt={textOf(fields.caption)}
          loading="lazy"
          referrerPolicy="no-referrer"
        />
        {line("note", fields.caption)}
      </figure>
    ),
  icon: ({ fields }) => glyph(fields.name),
  link: ({ fields }) => (
    <Link href={httpsAddress(fields.url)}>{textOf(fields.text) || httpsAddress(fields.url)}</Link>
  ),
  button,
  tabs: ({ items }) => (
    <UiTabs tabs={items.map((tab) => ({ label: textOf(tab.fields.label, 80), content: childrenOf(tab) }))} />
  ),
  accordion: ({ items }) => (
    <div className="rich-panel rich-divided">
      {items.map((item, index) => (
        <details key={index} open={item.fields.open === true}>
          <summary>{textOf(item.fields.title)}</summary>
          <div className="rich-stack">
            {line("muted", item.fields.text)}
            {childrenOf(item)}
          </div>
        </details>
      ))}
    </div>
  ),
  math: ({ fields }) => (
    <div>
      {line("note", fields.label)}
      <Formula latex={textOf(fields.latex)} display={fields.inline !== true} />
    </div>
  ),
  answer: ({ fields }) => (
    <div className="rich-panel" data-tone={toneOf(fields.tone) ?? "success"}>
      {line("note", fields.label)}
      {fields.latex ? <Formula latex={textOf(fields.latex)} display /> : line("value", fields.value)}
      {line("muted", fields.note)}
    </div>
  ),
  chart: ({ fields }) => <Chart spec={readChart(fields)} />,
  calc: ({ fields }) => <Calculator fields={fields} />,
  suggest: ({ items }, { sendPrompt }) =>
    sendPrompt && (
      <div className="rich-row">
        {items.map(({ fields }, index) => (
          <Button key={index} size="sm" onClick={() => sendPrompt(textOf(fields.text))}>
            {textOf(fields.text)}
          </Button>
        ))}
      </div>
    ),
};

export function UiNodeView({ node }: { node: UiNode }) {
  return VIEWS[node.type](node, use(MessageActionsContext));
}
