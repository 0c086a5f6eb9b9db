import { Component, type ReactNode } from "react";
import { readChart } from "@/lib/base/rich-blocks/chart";
import { parsePartialJson } from "@/lib/base/rich-blocks/partial-json";
import { readUiTree } from "@/lib/base/rich-blocks/ui-tree";
import { CodeBlock } from "../CodeBlock";
import { Chart } from "./Chart";
import { LINE_BLOCKS } from "./line-blocks";
import { placeholder } from "./pieces";
import { UiNodeView } from "./UiNodeView";
import "./RichBlock.css";

interface RichBlockProps {
  language: string;
  text: string;
}

function Content({ language, text }: RichBlockProps): ReactNode {
  if (!text.trim()) return placeholder;
  if (language === "chart") return <Chart spec={readChart(parsePartialJson(text))} />;
  if (language !== "ui") return LINE_BLOCKS[language]?.(text);
  const root = readUiTree(parsePartialJson(text));
  return root ? <UiNodeView node={root} /> : placeholder;
}

/** A block that cannot be drawn falls back to its source, and leaves the rest of the reply alone. */
export class RichBlock extends Component<RichBlockProps, { text?: string; failed: boolean }> {
  override state = { failed: false };

  static getDerivedStateFromError = () => ({ failed: true });

  static getDerivedStateFromProps(props: Partial<RichBlockProps>, state: { text?: string }) {
    return props.text === state.text ? null : { text: props.text, failed: false };
  }

  override render() {
    const { language, text } = this.props;
    return this.state.failed ? (
      <CodeBlock code={text} language={language} />
    ) : (
      <div className="rich">
        <Content language={language} text={text} />
      </div>
    );
  }
}
