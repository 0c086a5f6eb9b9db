import { use, useEffect, useMemo, useState } from "react";
import { codeFileName, isShellLanguage, runnableCommands } from "@/lib/base/markdown/code";
import { saveBlob } from "@/lib/platform/save-file";
import { failureText } from "@/lib/platform/errors";
import { addToast } from "@/lib/base/toasts";
import { Button, useCopy } from "@/views/ui";
import { MessageActionsContext } from "./actions";
import { lazyModule } from "./lazy-module";
import "./CodeBlock.css";

const SETTLE_MS = 120;

const useHighlighter = lazyModule(() => import("@/lib/base/markdown/highlight"));

/** Nothing while the code keeps changing. */
function useHighlighted(code: string, language: string): string | undefined {
  const highlighter = useHighlighter();
  const [settled, setSettled] = useState(code);
  useEffect(() => {
    const timer = setTimeout(() => setSettled(code), SETTLE_MS);
    return () => clearTimeout(timer);
  }, [code]);
  const html = useMemo(() => highlighter?.highlight(settled, language), [highlighter, settled, language]);
  return settled === code ? html : undefined;
}

export function CodeBlock({ code, language = "" }: { code: string; language?: string }) {
  const { runCommand } = use(MessageActionsContext);
  const { copied, copy } = useCopy(1600);
  const html = useHighlighted(code, language);

  const download = () =>
    saveBlob(new Blob([code], { type: "text/plain" }), codeFileName(language)).catch((error: unknown) =>
      addToast({ title: "Couldn’t save the file", description: failureText(error), type: "danger" }),
    );

  return (
    <div className="code-block">
      <div className="code-block-bar">
        <span>{language || "text"}</span>
        {runCommand && isShellLanguage(language) && (
          <Button
            variant="ghost"
            size="sm"
            icon="play"
            title="Run in the workspace terminal"
            onClick={() => runCommand(runnableCommands(code))}
          >
            Run
          </Button>
        )}
        <Button
          variant="ghost"
          size="sm"
          icon={copied ? "check" : "copy"}
          aria-label="Copy code"
          onClick={() => copy(code)}
        >
          {copied ? "Copied" : "Copy"}
        </Button>
        <Button variant="ghost" size="sm" icon="download" aria-label="Download code" onClick={download}>
          Download
        </Button>
      </div>
      <pre className="selectable">
        {html === undefined ? <code>{code}</code> : <code dangerouslySetInnerHTML={{ __html: html }} />}
      </pre>
    </div>
  );
}
